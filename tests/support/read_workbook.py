#!/usr/bin/python3
# Reads a workbook with openpyxl, a reader independent of the writer, and prints what the
# tests check, a record a line, fields apart by tabs:
#   S name                               a sheet, in the workbook's order
#   C sheet row col kind value numfmt font fill border bold size
#   M sheet first_row first_col last_row last_col
#   H sheet row height
# Rows and columns count from 0. kind is n (number), s (text) or f (formula).
import sys
import openpyxl


def clean(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def colour(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return ""
    return c.rgb[-6:]


book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    out.append("S\t" + clean(sheet.title))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            v = cell.value
            if isinstance(v, str) and v.startswith("="):
                kind = "f"
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                kind = "n"
                v = repr(float(v))
            else:
                kind = "s"
            fill = colour(cell.fill.fgColor) if cell.fill is not None and cell.fill.fill_type == "solid" else ""
            border = colour(cell.border.left.color) if cell.border.left is not None and cell.border.left.style else ""
            out.append("\t".join(["C", clean(sheet.title), str(cell.row - 1), str(cell.column - 1), kind, clean(v),
                                  clean(cell.number_format), clean(cell.font.name or ""), fill, border,
                                  "1" if cell.font.b else "0", str(cell.font.sz or "")]))
    for merged in sheet.merged_cells.ranges:
        out.append("\t".join(["M", clean(sheet.title), str(merged.min_row - 1), str(merged.min_col - 1),
                              str(merged.max_row - 1), str(merged.max_col - 1)]))
    for index, dimension in sheet.row_dimensions.items():
        if dimension.height is not None:
            out.append("\t".join(["H", clean(sheet.title), str(index - 1), repr(float(dimension.height))]))
print("\n".join(out))

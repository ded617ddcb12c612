#!/bin/sh
# Checks the layering of the program folders: platform/ includes only itself and the
# libraries; an include that runs up the folder order is listed in the reviewed
# allow-list, every line of the allow-list is still true, and their count stands at the
# ceiling at the top of the list, which may only fall; the windowless sub-folders
# include no window header; the folder order names every program folder and the
# developer map shows each folder and sub-folder.
# Usage: check_layering.sh [source folder]. Exit status 1 on any failure.
set -eu
cd "${1:-$(dirname "$0")/..}"

ALLOW=cmake/upward_includes.txt
MAP=DEVELOPERS-MAP.md
failed=0
fail() {
    echo "layering: $*"
    failed=1
}

[ -f "$ALLOW" ] || { echo "layering: $ALLOW is missing"; exit 1; }
[ -f "$MAP" ] || { echo "layering: $MAP is missing"; exit 1; }

# The folder order, bottom first, from the "layers:" line of the allow-list.
layers=$(sed -n 's/^layers:[[:space:]]*//p' "$ALLOW")
[ -n "$layers" ] || { echo "layering: $ALLOW has no 'layers:' line"; exit 1; }
windowless=$(sed -n 's/^windowless:[[:space:]]*//p' "$ALLOW")
ceiling=$(sed -n 's/^ceiling:[[:space:]]*\([0-9][0-9]*\).*/\1/p' "$ALLOW" | head -n 1)
[ -n "$ceiling" ] || { echo "layering: $ALLOW has no 'ceiling:' line"; exit 1; }

# Every program folder (one that builds with quadrivel_folder) stands in the order and in
# the map, and so does every sub-folder of one.
folders=$(grep -l '^quadrivel_folder(' */CMakeLists.txt | sed 's|/CMakeLists.txt||')
for folder in $folders; do
    case " $layers " in *" $folder "*) ;; *) fail "folder $folder/ is missing from the order in $ALLOW" ;; esac
    grep -q "\`$folder/\`" "$MAP" || fail "folder $folder/ is missing from $MAP"
    for sub in "$folder"/*/; do
        [ -d "$sub" ] || continue
        sub=${sub%/}
        grep -q "\`$sub/\`" "$MAP" || fail "sub-folder $sub/ is missing from $MAP"
    done
done
for layer in $layers; do
    [ -f "$layer/CMakeLists.txt" ] || fail "the order in $ALLOW names $layer/, which is no program folder"
done
for sub in $windowless; do
    [ -d "$sub" ] || fail "the windowless line of $ALLOW names $sub/, which is no sub-folder"
done

program_files() {
    # shellcheck disable=SC2086
    find $layers \( -name '*.cpp' -o -name '*.h' \) -print | sort
}

# Every include of a program folder's header, as "file -> header".
includes=$(mktemp)
found=$(mktemp)
allowed=$(mktemp)
trap 'rm -f "$includes" "$found" "$allowed" "$found.toolkit"' EXIT
program_files | xargs grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' 2>/dev/null |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1 -> \2/' > "$includes" || true

# "file -> header" when it runs up the order; PLATFORM when platform/ reaches above itself.
awk -v layers="$layers" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; i++) rank[order[i]] = i }
    {
        split($1, from, "/"); split($3, to, "/")
        if (!(to[1] in rank)) next                  # a library or tests/ header
        if (from[1] == "platform" && to[1] != "platform") print "PLATFORM " $0
        else if (rank[to[1]] > rank[from[1]]) print $0
    }' "$includes" | sort -u > "$found"

grep -E '^PLATFORM ' "$found" | sed 's/^PLATFORM //' | while IFS= read -r line; do
    echo "layering: platform/ includes a higher folder: $line"
done
grep -q '^PLATFORM ' "$found" && failed=1

# The windowless sub-folders (the element kernels, point models, solvers and recovery)
# include no window: no dialog, menu, notice or window header of platform/, nothing of
# the options sub-folder and nothing of shell/.
window_headers='^(platform/(window_system|dialog_[a-z_]+|modeless_dialogs|menus|menu_primitives|notices|property_sheets|tool_bar_controls|tool_tips|list_view_rows|progress_panel|colour_dialog|printing|window_wrappers)\.h|analysis/options/.*|shell/.*)$'
for sub in $windowless; do
    awk -v sub_="$sub/" -v pattern="$window_headers" 'index($1, sub_) == 1 && $3 ~ pattern {
        print "layering: " $1 " includes the window header " $3 " (" sub_ " is windowless)" }' "$includes"
done > "$found.toolkit"
if [ -s "$found.toolkit" ]; then
    failed=1
    cat "$found.toolkit"
fi

grep -E '^[a-z_]+/[^ ]+ -> [a-z_]+/[^ ]+$' "$ALLOW" | sort -u > "$allowed"
grep -v '^PLATFORM ' "$found" > "$found.up" || true
mv "$found.up" "$found"

new=$(comm -23 "$found" "$allowed")
stale=$(comm -13 "$found" "$allowed")
if [ -n "$new" ]; then
    failed=1
    echo "layering: upward includes not in $ALLOW (add the line if the include is meant):"
    echo "$new" | sed 's/^/  /'
fi
if [ -n "$stale" ]; then
    failed=1
    echo "layering: lines of $ALLOW that no longer match an include (remove them):"
    echo "$stale" | sed 's/^/  /'
fi

# The window system's headers (Qt, X11) are read in platform/ only, and in the tests of
# platform/ and the test support's sources: no other file reaches one, directly or
# through a project header, so that the many test files compile without them.
# shellcheck disable=SC2046
find $layers tests \( -name '*.h' -o -name '*.cpp' \) -exec grep -HE '^[[:space:]]*#[[:space:]]*include' {} + |
    sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1 \2/' | awk '
    { lines[NR] = $0; file[NR] = $1; target[NR] = $2 }
    $2 ~ /^<(Q[A-Za-z]|qt|X11\/|xcb\/)/ { heavy[$1] = $2 }
    END {
        # A project header is heavy when it includes a heavy header.
        do {
            changed = 0
            for (i = 1; i <= NR; i++) {
                t = target[i]; gsub(/"/, "", t)
                if (file[i] ~ /\.h$/ && !(file[i] in heavy) && (t in heavy)) { heavy[file[i]] = t; changed = 1 }
            }
        } while (changed)
        for (i = 1; i <= NR; i++) {
            f = file[i]; t = target[i]; gsub(/"/, "", t)
            if (f ~ /^(platform|tests\/platform)\// || f ~ /^tests\/support\/.*\.cpp$/) continue
            if (t ~ /^<(Q[A-Za-z]|qt|X11\/|xcb\/)/) print "layering: " f " reads the window-system header " t
            else if (t in heavy) print "layering: " f " reaches a window-system header through " t
        }
    }' | sort -u > "$found.toolkit"
if [ -s "$found.toolkit" ]; then
    failed=1
    cat "$found.toolkit"
fi

# The ratchet: the count stands at the ceiling. Above it, the ceiling is raised only
# with the reason on its line; below it, the ceiling comes down to the count.
count=$(wc -l < "$found" | tr -d ' ')
if [ "$count" -gt "$ceiling" ]; then
    fail "$count upward includes, above the ceiling of $ceiling in $ALLOW (raise it only with the reason beside it)"
elif [ "$count" -lt "$ceiling" ]; then
    fail "$count upward includes, below the ceiling of $ceiling: lower the ceiling in $ALLOW to $count"
fi
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "layering: platform/ includes only itself; $count upward includes (ceiling $ceiling), each in $ALLOW; window-system headers only in platform/"

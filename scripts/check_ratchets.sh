#!/bin/sh
# The structure figures that may only fall. Each has a list file in cmake/ whose first
# "ceiling:" line holds the figure; the check fails when the code counts more (a change
# that must raise a ceiling writes the reason on its line) and when it counts fewer (the
# ceiling then comes down to the count).
#   bare-codes     kind, type and code names compared with a number other than 0;
#                  the remaining ones are listed in cmake/bare_code_comparisons.txt
#   command-codes  numbers given as running-command codes: to the running-command
#                  functions or the command words of toolState (cmake/bare_command_codes.txt)
#   globals        mutable extern lines in the program's headers (cmake/header_globals.txt)
#   map            DEVELOPERS-MAP.md stays a map: no line over 200 characters and no more
#                  lines than its ceiling (cmake/map_ceiling.txt)
# Usage: check_ratchets.sh figure [source folder]. Exit status 1 on any failure.
set -eu
figure=${1:?usage: check_ratchets.sh bare-codes|command-codes|globals|map [source folder]}
cd "${2:-$(dirname "$0")/..}"

layers=$(sed -n 's/^layers:[[:space:]]*//p' cmake/upward_includes.txt)
found=$(mktemp)
listed=$(mktemp)
trap 'rm -f "$found" "$listed"' EXIT

program_sources() {
    # shellcheck disable=SC2086
    find $layers \( -name '*.cpp' -o -name '*.h' \) -print | sort
}

# Each occurrence as "file: text", comment lines left out.
occurrences() {
    program_sources | xargs grep -HnoE "$1" 2>/dev/null | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
        sed -E 's/^([^:]+):[0-9]+:/\1: /' | sed -E 's/[[:space:]]+/ /g' | sort || true
}

case "$figure" in
bare-codes)
    list=cmake/bare_code_comparisons.txt
    what="bare code comparisons"
    name='\b([A-Za-z_][A-Za-z0-9_]*)?([Kk]ind|[Tt]ype|[Cc]ode)\b(\[[^]]*\])?'
    occurrences "$name[[:space:]]*[!=]=[[:space:]]*-?[1-9][0-9]*\b|[^A-Za-z0-9_.][-]?[1-9][0-9]*[[:space:]]*[!=]=[[:space:]]*$name" \
        > "$found"
    ;;
command-codes)
    list=cmake/bare_command_codes.txt
    what="bare command codes"
    calls='\b(leaveCurrentCommand|setRunningCommand|isRunningCommand|endRunningCommand)\([[:space:]]*-?[0-9]+[[:space:]]*\)'
    words='toolState\[(wordCurrentCommand|wordLastCommand|15|16)\][[:space:]]*(=|==|!=)[[:space:]]*-?[0-9]+\b'
    occurrences "$calls|$words" > "$found"
    ;;
globals)
    list=cmake/header_globals.txt
    what="mutable extern lines in headers"
    program_sources | grep '\.h$' | xargs grep -HE '^[[:space:]]*extern[[:space:]]' 2>/dev/null |
        grep -vE 'extern[[:space:]]+(const|constexpr)[[:space:]]|extern[[:space:]]+"C"' |
        awk -F: '{ count[$1]++ } END { for (f in count) print f ": " count[f] }' | sort > "$found" || true
    ;;
map)
    list=cmake/map_ceiling.txt
    what="lines of DEVELOPERS-MAP.md"
    long=$(awk 'length($0) > 200 { print FILENAME ":" FNR ": " length($0) " characters" }' DEVELOPERS-MAP.md)
    if [ -n "$long" ]; then
        echo "ratchet: DEVELOPERS-MAP.md has lines over 200 characters:"
        echo "$long" | sed 's/^/  /'
        exit 1
    fi
    ;;
*)
    echo "ratchet: no figure named $figure"
    exit 1
    ;;
esac

[ -f "$list" ] || { echo "ratchet: $list is missing"; exit 1; }
ceiling=$(sed -n 's/^ceiling:[[:space:]]*\([0-9][0-9]*\).*/\1/p' "$list" | head -n 1)
[ -n "$ceiling" ] || { echo "ratchet: $list has no 'ceiling:' line"; exit 1; }

failed=0
case "$figure" in
map)
    count=$(wc -l < DEVELOPERS-MAP.md | tr -d ' ')
    ;;
globals)
    # The per-header counts are listed; a header may hold fewer, never more.
    count=$(awk -F': ' '{ n += $2 } END { print n + 0 }' "$found")
    grep -E '^[a-z_/]+\.h: [0-9]+$' "$list" | sort > "$listed" || true
    over=$(awk -F': ' 'FILENAME == ARGV[1] { allowed[$1] = $2; next } !($1 in allowed) || $2 > allowed[$1] {
        print "  " $1 ": " $2 " (listed: " ($1 in allowed ? allowed[$1] : 0) ")" }' "$listed" "$found")
    if [ -n "$over" ]; then
        failed=1
        echo "ratchet: headers with more mutable globals than $list lists (make them fields of their unit's record):"
        echo "$over"
    fi
    ;;
*)
    count=$(wc -l < "$found" | tr -d ' ')
    grep -E '^[a-z_/]+\.(cpp|h): ' "$list" | sed -E 's/[[:space:]]+#.*$//' | sort > "$listed" || true
    new=$(comm -23 "$found" "$listed")
    if [ -n "$new" ]; then
        failed=1
        echo "ratchet: $what not listed in $list (name the code instead):"
        echo "$new" | sed 's/^/  /'
    fi
    ;;
esac

if [ "$count" -gt "$ceiling" ]; then
    failed=1
    echo "ratchet: $count $what, above the ceiling of $ceiling in $list (raise it only with the reason beside it)"
elif [ "$count" -lt "$ceiling" ]; then
    failed=1
    echo "ratchet: $count $what, below the ceiling of $ceiling: lower the ceiling in $list to $count"
fi
[ "$failed" -eq 0 ] || exit 1
echo "ratchet: $count $what (ceiling $ceiling)"

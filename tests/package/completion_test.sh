#!/usr/bin/env bash
# The bash completion of scrivafresa-cli knows every option its --help names, the keywords
# those options take, and the font names; it offers nothing for the text after "--".
# Usage: completion_test.sh SCRIVAFRESA-CLI COMPLETION-SCRIPT
set -uo pipefail
cli=$1
# shellcheck source=/dev/null
source "$2"

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# What the completion offers for the command line WORDS..., the last word being completed.
offered() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _scrivafresa_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

expect_offered() {
    local words=$1 wanted=$2 offer
    read -r -a split <<<"$words"
    offer=$(offered "${split[@]}" "${3-}")
    grep -qxF -- "$wanted" <<<"$offer" || fail "'$words ${3-}' does not offer '$wanted' (offers: ${offer//$'\n'/ })"
}

usage=$("$cli" --help) || fail "$cli --help"

# Every option of the usage, long and short: a dash or two at a word's start, then letters.
options=$(grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' <<<"$usage" | sed -E 's/^[^-]*//' | sort -u)
[[ $(wc -l <<<"$options") -ge 25 ]] || fail "too few options read from --help: $options"
all_offered=$(offered -)
for option in $options; do
    grep -qxF -- "$option" <<<"$all_offered" || fail "the completion does not know $option"
done

# Each option's keywords: "--units mm|inch" and the like, and the strategies listed under
# "--strategy S" as "name:" or "name (default):".
while read -r option keywords; do
    for keyword in ${keywords//|/ }; do
        expect_offered "$option" "$keyword"
    done
done < <(grep -oE -- '--[a-z-]+ [a-z-]+(\|[a-z-]+)+' <<<"$usage")
strategies=$(sed -n '/--strategy S/,/--bit-angle/p' <<<"$usage" |
    sed -nE 's/^ +(--strategy S +)?([a-z]+)( \(default\))?:.*/\2/p')
[[ $(wc -w <<<"$strategies") -ge 3 ]] || fail "too few strategies read from --help: $strategies"
for strategy in $strategies; do
    expect_offered --strategy "$strategy"
done

# Font names: the stroke faces of --list-fonts and fontconfig's families, spaces and all.
expect_offered --font "Hershey Roman Simplex" "Hershey\\ Ro"
expect_offered --font "Hershey Roman Triplex" '"Hershey R'
expect_offered --font "DejaVu Sans" DejaVu
[[ -z $(offered --font "Hershey R" | grep -v '^Hershey R') ]] || fail "--font offers names that do not match"

# After "--" everything is the text; a number takes nothing.
[[ -z $(offered -- -) ]] || fail "options are offered after --"
[[ -z $(offered --scale "") ]] || fail "something is offered for --scale"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "the completion knows $(wc -l <<<"$options") options, their keywords and the font names"

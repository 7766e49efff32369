#!/bin/sh
# Regenerates the recognition data from Debian's packages alone: the fonts, the word
# lists, the Unicode Han readings, iconv and OpenCC. The data builder and read_card must
# be built first (cmake --build BUILD).
#
#   tools/build_data.sh [OUT]          OUT defaults to the checkout's data/ folder
#
# Environment: QX_BUILD_DIR (default build/), JOBS (default: the number of cores),
# QX_HOLD_OUT (face names kept out of training and measured on; default one Chinese and
# one Latin face), QX_WORDS_MIN_FREQ (least frequency of a word list entry; default 20).
# For quick builds: QX_CHARS and QX_LATIN (only these Chinese and Latin characters,
# UTF-8), QX_FONTS=few (two faces of each script besides the held-out ones), QX_WORDS=few
# (the first few hundred entries of each word list), QX_KIND
# and QX_LATIN_KIND (pattern kinds; default 7 and 3), QX_PATTERNS_ONLY=1 (keep the word
# lists and code tables already in OUT).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
out=${1:-$root/data}
jobs=${JOBS:-$(nproc)}
tool=$build/qx_databuild
[ -x "$tool" ] || { echo "no data builder at $tool: build the tools first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A font face by its family and style: NAME=FILE:INDEX, after checking that fontconfig
# found that family and not a stand-in.
face() {
    name=$1 family=$2 style=${3:-Regular}
    found=$(fc-match -f '%{family}' "$family:style=$style")
    case ",$found," in
    *",$family,"*) ;;
    *) echo "font $family $style is missing (fontconfig offers $found)" >&2; exit 1 ;;
    esac
    echo "$name=$(fc-match -f '%{file}:%{index}' "$family:style=$style")"
}

package_file() {
    dpkg -L "$1" | grep -m1 "$2" || { echo "package $1 lacks $2" >&2; exit 1; }
}

# The word sources, cut short for quick builds.
words() {
    if [ "${QX_WORDS:-all}" = few ]; then head -n 500; else cat; fi
}

if [ -z "${QX_PATTERNS_ONLY:-}" ]; then
echo "word lists and code tables"
# English words in capitals, letters only.
grep -x '[A-Za-z][A-Za-z]*' "$(package_file wamerican /usr/share/dict/american-english)" | words |
    "$tool" words --upper --out "$out/latin.dic"
# The labels an identity card prints, read in the Latin pass too, so kept from the
# single-byte filter.
printf '%s\n' 姓名 性别 民族 出生 住址 公民身份号码 签发机关 有效期限 长期 |
    "$tool" words --exempt --out "$out/labels.dic"
# Chinese words of two characters or more from the segmenter's dictionary, as far as
# GB2312 writes them.
awk -v min="${QX_WORDS_MIN_FREQ:-20}" '$2 >= min && length($1) >= 2 { print $1 }' \
    "$(package_file python3-jieba /jieba/dict.txt)" | words |
    "$tool" words --gb2312 --out "$out/words.dic"
# GBK to BIG5 through traditional characters, and back through simplified ones.
"$tool" codes --encoding GBK | opencc -c s2t.json |
    "$tool" codetable --to BIG5 --lead 129 --out "$out/gb2big5.tab"
"$tool" codes --encoding BIG5 | opencc -c t2s.json |
    "$tool" codetable --to GBK --lead 161 --out "$out/big52gb.tab"
readings=$(package_file unicode-data Unihan_Readings.txt)
bzcat "$readings" | "$tool" pinyin --encoding GBK --out "$out/gbpinyin.dic"
bzcat "$readings" | "$tool" pinyin --encoding BIG5 --out "$out/b5pinyin.dic"
fi

echo "pattern files"
set -- \
    --hanzi-font "$(face noto-sans 'Noto Sans CJK SC')" \
    --hanzi-font "$(face wqy-zenhei 'WenQuanYi Zen Hei')" \
    --hanzi-font "$(face uming 'AR PL UMing CN' Light)" \
    --latin-font "$(face dejavu-sans 'DejaVu Sans' Book)" \
    --latin-font "$(face nimbus-sans 'Nimbus Sans')" \
    --latin-font "$(face ocr-b 'OCR B')"
if [ "${QX_FONTS:-all}" != few ]; then
    set -- "$@" \
        --hanzi-font "$(face noto-sans-bold 'Noto Sans CJK SC' Bold)" \
        --hanzi-font "$(face noto-serif 'Noto Serif CJK SC')" \
        --hanzi-font "$(face noto-serif-bold 'Noto Serif CJK SC' Bold)" \
        --hanzi-font "$(face wqy-microhei 'WenQuanYi Micro Hei')" \
        --hanzi-font "$(face ukai 'AR PL UKai CN' Book)" \
        --latin-font "$(face dejavu-sans-bold 'DejaVu Sans' Bold)" \
        --latin-font "$(face dejavu-condensed 'DejaVu Sans Condensed' Condensed)" \
        --latin-font "$(face dejavu-mono 'DejaVu Sans Mono' Book)" \
        --latin-font "$(face dejavu-serif 'DejaVu Serif' Book)" \
        --latin-font "$(face nimbus-roman 'Nimbus Roman')" \
        --latin-font "$(face nimbus-mono 'Nimbus Mono PS')" \
        --latin-font "$(face urw-gothic 'URW Gothic' Book)" \
        --latin-font "$(face noto-sans-latin 'Noto Sans CJK SC')" \
        --latin-font "$(face wqy-zenhei-latin 'WenQuanYi Zen Hei')"
fi
for name in ${QX_HOLD_OUT:-wqy-zenhei nimbus-sans}; do set -- "$@" --hold-out "$name"; done
if [ -n "${QX_CHARS:-}" ]; then set -- "$@" --chars "$QX_CHARS"; fi
if [ -n "${QX_LATIN:-}" ]; then set -- "$@" --latin "$QX_LATIN"; fi
"$tool" build --out "$out" --jobs "$jobs" --kind "${QX_KIND:-7}" --latin-kind "${QX_LATIN_KIND:-3}" "$@"

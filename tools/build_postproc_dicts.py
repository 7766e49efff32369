#!/usr/bin/env python3
"""Writes the post-processor's four dictionaries from Debian's word lists.

    tools/build_postproc_dicts.py [OUT]      OUT defaults to the checkout's data/ folder

enoppdb.dat   English, from wamerican and its size variants (the smaller the list a word
              is in, the higher its word-end flags).
oppeudb.dat   code page 1252: 1 German, 2 Italian, 3 French, 4 Portuguese, 5 Swedish,
              6 Spanish, 7 Danish, 8 Finnish (a short built-in list: Debian has none),
              9 Norwegian (bokmaal), 10 Dutch.
oppcedb.dat   code page 1250: 11 Czech, 12 Hungarian (hunspell, expanded with unmunch),
              13 Polish (wpolish), 14 Romanian (hunspell, expanded).
oppscndb.dat  Simplified Chinese character successions from the jieba word list and its
              counts.

A Latin section holds four letter tries: 0 whole words (the most common), 1 word
endings, 2 word pieces, 3 the general dictionary. A trie node is a little-endian u32:
letter (lower-case code-page byte), bit 8 next sibling, bit 9 children, bits 10-15
word-end flags, bits 16-31 the index of the first child (else of the next sibling); a
node with both has its child at the index and its sibling right after. A table holds at
most 65535 nodes, so each list is taken in order of preference until its table is full.

The output depends only on the installed lists: every order is fixed.
"""

import math
import os
import struct
import subprocess
import sys
from collections import Counter, defaultdict

MAX_NODES = 65535
DICT = "/usr/share/dict"
HUNSPELL = "/usr/share/hunspell"
JIEBA_WORDS = "/usr/lib/python3/dist-packages/jieba/dict.txt"

# Node budgets per table (whole words, endings, pieces, general) that keep the four files
# within 6 MB together.
ENGLISH_BUDGET = (8000, 3000, 6000, MAX_NODES)
SECTION_BUDGET = (5000, 2500, 4000, 56000)
MAX_WORD_LETTERS = 30
WHOLE_WORDS = 4000          # most preferred words that also go to the whole-word table
ENDING_LENGTHS = range(2, 6)
TOP_FLAGS = 63              # six bits of word-end flags; larger ranks higher
PLAIN_FLAGS = 40            # a word of a list without frequency tiers
# English tiers: the smallest list first.
ENGLISH_TIERS = (("american-english-small", 63), ("american-english", 48), ("american-english-large", 32),
                 ("american-english-huge", 16), ("american-english-insane", 8))

# Finnish words for the section Debian has no list for: function words and the words of
# addresses and business cards.
FINNISH = """ja on ei se että hän oli ovat mutta kun niin tai jos kuin minä sinä me te he tämä tuo
joka mikä kaikki vain myös nyt sitten kanssa ennen jälkeen vuosi vuotta päivä aika ihminen maa
kaupunki talo vesi työ koulu kirja nimi osoite katu tie puhelin sähköposti yritys oy ab
toimitusjohtaja johtaja myynti myyntipäällikkö asiakas palvelu hyvä suuri pieni uusi vanha
suomi helsinki espoo tampere turku oulu posti postinumero faksi matkapuhelin kotisivu puh
ja tai sekä mukaan kautta yli alle ilman välillä kohti luona vuoksi takia""".split()


def lower_byte(c):
    """OPP_ToLower of one code-page byte: the letter form the tries store."""
    if 65 <= c <= 90 or (192 <= c <= 222 and c != 215):
        return c + 32
    if c == 140:
        return 156
    if c in (138, 141, 142, 143, 163, 170, 175):
        return c + 16
    if c == 165:
        return 185
    return c


def is_letter(c):
    """A byte of letter class 1, 2, 16 or 32."""
    if 97 <= c <= 122 or 65 <= c <= 90:
        return True
    if 192 <= c <= 222 and c not in (215, 216):
        return True
    if c >= 223 and c not in (247, 248):
        return True
    return c in (138, 140, 141, 142, 143, 163, 165, 170, 175, 154, 156, 157, 158, 159, 179, 185, 186, 191)


# Romanian s and t with comma below have no byte in 1250; the cedilla forms stand for them.
COMMA_TO_CEDILLA = str.maketrans("șțȘȚ", "şţŞŢ")


def encode_word(word, codepage):
    """The trie form of a word: lower-case code-page bytes, or None when it has a byte
    that is no letter of the page."""
    word = word.strip().translate(COMMA_TO_CEDILLA)
    if not word or len(word) > MAX_WORD_LETTERS:
        return None
    try:
        raw = word.encode(codepage)
    except UnicodeEncodeError:
        return None
    if not all(is_letter(c) for c in raw):
        return None
    return bytes(lower_byte(c) for c in raw)


class Trie:
    """A plain letter trie that stops taking words once it holds its budget of nodes."""

    def __init__(self, budget):
        self.root = {}
        self.flags = {}
        self.nodes = 0
        self.budget = budget

    def full(self):
        return self.nodes >= self.budget

    def add(self, word, flags):
        """Adds the word unless it would need more nodes than are left; True when held."""
        node, depth = self.root, 0
        while depth < len(word) and word[depth] in node:
            node = node[word[depth]][0]
            depth += 1
        if self.nodes + len(word) - depth > self.budget:
            return False
        node = self.root
        end = None
        for c in word:
            if c not in node:
                node[c] = ({}, [0])
                self.nodes += 1
            child, end = node[c]
            node = child
        end[0] = max(end[0], flags)
        return True

    def pack(self):
        """The node words, depth first; the two links of a node with both sit side by side."""
        if not self.root:
            return b""
        words = [0] * self.nodes
        next_free = 1
        work = [(sorted(self.root.items()), 0, 0)]
        while work:
            items, i, slot = work.pop()
            letter, (children, end) = items[i]
            has_sibling = i + 1 < len(items)
            index = 0
            if children and has_sibling:
                index, next_free = next_free, next_free + 2
                work.append((items, i + 1, index + 1))
                work.append((sorted(children.items()), 0, index))
            elif children:
                index, next_free = next_free, next_free + 1
                work.append((sorted(children.items()), 0, index))
            elif has_sibling:
                index, next_free = next_free, next_free + 1
                work.append((items, i + 1, index))
            words[slot] = letter | (has_sibling << 8) | (bool(children) << 9) | (end[0] << 10) | (index << 16)
        assert next_free == self.nodes and self.nodes <= MAX_NODES
        return struct.pack("<%dI" % len(words), *words)


def fill(trie, ranked):
    for word, flags in ranked:
        if trie.full():
            break
        trie.add(word, flags)
    return trie


def endings_of(words):
    """Word endings of 2 to 5 letters, the most frequent first, flagged by rank."""
    counts = Counter()
    for word, _ in words:
        for n in ENDING_LENGTHS:
            if len(word) > n:
                counts[word[-n:]] += 1
    ranked = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))
    top = ranked[0][1] if ranked else 1
    return [(ending, max(1, min(TOP_FLAGS, TOP_FLAGS * count // top))) for ending, count in ranked]


def section(ranked, budget):
    """One section: header and four tables."""
    whole = fill(Trie(budget[0]), ranked[:WHOLE_WORDS])
    general = fill(Trie(budget[3]), ranked)
    held = ranked[:200000]
    endings = fill(Trie(budget[1]), endings_of(held))
    pieces = fill(Trie(budget[2]), [(w, f) for w, f in ranked[:WHOLE_WORDS * 4] if len(w) >= 3])
    tables = [whole.pack(), endings.pack(), pieces.pack(), general.pack()]
    size = 20 + sum(len(t) for t in tables)
    return struct.pack("<5I", size, *(len(t) for t in tables)) + b"".join(tables)


def rank(words_with_flags):
    """Highest flags first, then shorter, then byte order; each word once."""
    best = {}
    for word, flags in words_with_flags:
        if word is not None and best.get(word, -1) < flags:
            best[word] = flags
    return sorted(best.items(), key=lambda kv: (-kv[1], len(kv[0]), kv[0]))


def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            yield line.split("/")[0].strip()


def unmunched(name):
    out = subprocess.run(["unmunch", f"{HUNSPELL}/{name}.dic", f"{HUNSPELL}/{name}.aff"], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return out.decode("utf-8", errors="replace").splitlines()


def plain_list(lines, codepage):
    return rank((encode_word(w, codepage), PLAIN_FLAGS) for w in lines)


def english_section():
    words = []
    for name, flags in ENGLISH_TIERS:
        words += [(encode_word(w, "cp1252"), flags) for w in read_lines(f"{DICT}/{name}")]
    return section(rank(words), ENGLISH_BUDGET)


def western_sections():
    lists = [f"{DICT}/ngerman", f"{DICT}/italian", f"{DICT}/french", f"{DICT}/portuguese", f"{DICT}/swedish",
             f"{DICT}/spanish", f"{DICT}/danish", None, f"{DICT}/bokmaal", f"{DICT}/dutch"]
    return [section(plain_list(read_lines(p) if p else FINNISH, "cp1252"), SECTION_BUDGET) for p in lists]


def central_sections():
    sources = [unmunched("cs_CZ"), unmunched("hu_HU"), read_lines(f"{DICT}/polish"), unmunched("ro_RO")]
    return [section(plain_list(lines, "cp1250"), SECTION_BUDGET) for lines in sources]


def multi_file(sections):
    return struct.pack("<%dI" % len(sections), *(len(s) for s in sections)) + b"".join(sections)


# Succession table ----------------------------------------------------------------------

MAX_PAIRS = 240000          # keeps the table near 1 MB
WORD_FLAG = 0x80            # the pair closes a dictionary word
MAX_POSITION_BIT = 6        # pair k of a word sets bit k, up to this one


def pair_score(count):
    """Pair score (160 neutral, up to 240) from how often the pair occurs in words."""
    return min(240, 168 + 6 * int(math.log2(max(count, 1))))


def weight_of(score):
    """The weight byte whose nibbles give the score back: score = low - high - 16 (mod 256)."""
    return ((15 - (score >> 4)) << 4) | (score & 0x0F)


def gbk_pair(ch):
    raw = ch.encode("gbk")
    return raw if len(raw) == 2 else None


def chinese_file():
    counts = Counter()
    flags = defaultdict(int)
    with open(JIEBA_WORDS, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or len(parts[0]) < 2:
                continue
            try:
                codes = [gbk_pair(ch) for ch in parts[0]]
            except UnicodeEncodeError:
                continue
            if None in codes:
                continue
            count = int(parts[1])
            for k in range(len(codes) - 1):
                pair = (codes[k], codes[k + 1])
                counts[pair] += count
                if k <= MAX_POSITION_BIT:
                    flags[pair] |= 1 << k
                if k == len(codes) - 2:
                    flags[pair] |= WORD_FLAG
    kept = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))[:MAX_PAIRS]
    lists = defaultdict(list)
    for (first, second), count in kept:
        # Entries sort by the little-endian value of the stored pair: trail byte first.
        key = second[1] << 8 | second[0]
        lists[first].append((key, second, weight_of(pair_score(count)), flags[(first, second)]))
    codes = sorted(lists, key=lambda c: c[0] << 8 | c[1])
    area = bytearray()
    offsets = []
    for code in codes:
        entries = sorted(lists[code])
        offsets.append(len(area))
        area += struct.pack("<HH", 0, len(entries))
        for _, second, weight, flag in entries:
            area += second + bytes((weight, flag))
    body = struct.pack("<H", len(codes)) + b"".join(codes) + struct.pack("<%dI" % len(offsets), *offsets) + area
    return struct.pack("<I", 4 + len(body)) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    os.makedirs(out, exist_ok=True)
    files = {
        "enoppdb.dat": english_section(),
        "oppeudb.dat": multi_file(western_sections()),
        "oppcedb.dat": multi_file(central_sections()),
        "oppscndb.dat": chinese_file(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
    print(f"together: {sum(len(d) for d in files.values())} bytes")


if __name__ == "__main__":
    main()

/*
 * Assembles the engine's configuration text in memory, section by section in a fixed order, and
 * returns it without touching the disk. File names come from the files constants and
 * chainFileName, so the text stays in step with the names those define. The two parameters change
 * only which Chinese pattern and punctuation keys appear; the remaining lines are fixed.
 */
#include "databuild/config_file.h"

#include "databuild/build_plan.h"
#include "databuild/chinese_build.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace qxdata {
namespace {

// One "KEY = value" line of a section.
std::string keyLine(std::string_view key, std::string_view value) {
    // Ends the line itself, so a caller that adds one more newline closes its section with a blank
    // line.
    return std::string(key) + " = " + std::string(value) + "\n";
}

}  // namespace

std::string configText(int chainFiles, bool punctuation) {
    std::string t;
    t += "; QXBCR engine configuration. The data builder (tools/build_data.sh) writes it with the\n";
    t += "; data files it names; change it there.\n";
    t += "; Bare file names below are looked up in the data directory: the one the host passes\n";
    t += "; to QX_StartBCR, or ResourceDir when it passes none.\n\n";
    t += "[OCR Resource]\n";
    t += "; Data directory when the host names none; \"./\" is the host program's folder.\n";
    t += "ResourceDir = ./\n";
    t += "; Data packages: QXDAT (or QXDAT01) and QXDAT02 to QXDAT05. None yet: the data are\n";
    t += "; loose files in the data directory.\n";
    t += keyLine("THR_DAT", files::kThresholds) + "\n";
    t += "[OCR Switches]\n";
    t += "; 3: ten candidates per character, merged ten deep across the Chinese recognisers.\n";
    t += "OcrDefine = 3\n";
    t += "OcrOneLine = 0\nDebug = 0\nCAMERA_IMAGES = 1\nCodec = 1\nBlurDetect = 0\nTelFormat = 0\nOcrReset = 0\n";
    t += "Choose_Font_Type = 1\nAuto_Word_Correction = 1\nOrientation = 0\nOCR_Fast = 1\nVerticle_Article = 0\n\n";
    t += "[Images]\nOneLine = 1\n\n";
    t += "[Resource EN]\n";
    t += keyLine("EN_DAT", files::kLatinPatterns);
    t += keyLine("EN_DIC", files::kLatinWords);
    t += keyLine("EN_KEYDIC", files::kCardLabels) + "\n";
    t += "[Resource CH]\n";
    t += keyLine("CH_BIGRAM", files::kChineseWords);
    // Without a punctuation file the key is left out altogether rather than written with an empty
    // value.
    if (punctuation) t += keyLine("CH_PUNC", files::kPunctuation);
    t += "; The Chinese pattern files: the keys CH_C01, CH_C02, ... up to the first one missing.\n";
    t += "CH_C = CH_C\n";
    // Numbers run from 1 without a gap, because the reader stops at the first missing key. With
    // chainFiles = 3 the keys are CH_C01, CH_C02 and CH_C03.
    for (int n = 1; n <= chainFiles; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "CH_C%02d", n);
        t += keyLine(key, chainFileName(n));
    }
    t += keyLine("GB2BIG5", files::kGbToBig5);
    t += keyLine("BIG52GB", files::kBig5ToGb);
    t += keyLine("CH_GBPY", files::kGbPinyin);
    t += keyLine("CH_B5PY", files::kBig5Pinyin) + "\n";
    t += "[Options Of Users]\nAUTO_FLIP = 1\nNAMECARD_FACE = 1\nMEMO_SETTING = 2\nLETTER_CASE = 0\n\n";
    t += "[Field Key]\n";
    t += "; The identity-card fields reported, by their printed keys (the keys carry their double\n";
    t += "; quotes, so each value keeps one pair inside the pair the reader strips).\n";
    const char* fields[] = {"Name", "Sex", "Folk", "Birthday", "Address", "CardNo", "IssueAuthority", "ValidPeriod"};
    for (size_t i = 0; i < std::size(fields); ++i) {
        char line[64];
        // The number is the position in the list, so reordering the names renumbers the keys. The
        // first line comes out as F01 = ""Name"".
        std::snprintf(line, sizeof line, "F%02zu = \"\"%s\"\"\n", i + 1, fields[i]);
        t += line;
    }
    return t;
}

}  // namespace qxdata

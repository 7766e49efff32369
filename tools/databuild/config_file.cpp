#include "databuild/config_file.h"

#include "databuild/build_plan.h"
#include "databuild/chinese_build.h"

#include <cstdio>
#include <iterator>

namespace qxdata {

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
    t += std::string("THR_DAT = ") + files::kThresholds + "\n\n";
    t += "[OCR Switches]\n";
    t += "; 3: ten candidates per character, merged ten deep across the Chinese recognisers.\n";
    t += "OcrDefine = 3\n";
    t += "OcrOneLine = 0\nDebug = 0\nCAMERA_IMAGES = 1\nCodec = 1\nBlurDetect = 0\nTelFormat = 0\nOcrReset = 0\n";
    t += "Choose_Font_Type = 1\nAuto_Word_Correction = 1\nOrientation = 0\nOCR_Fast = 1\nVerticle_Article = 0\n\n";
    t += "[Images]\nOneLine = 1\n\n";
    t += "[Resource EN]\n";
    t += std::string("EN_DAT = ") + files::kLatinPatterns + "\n";
    t += std::string("EN_DIC = ") + files::kLatinWords + "\n";
    t += std::string("EN_KEYDIC = ") + files::kCardLabels + "\n\n";
    t += "[Resource CH]\n";
    t += std::string("CH_BIGRAM = ") + files::kChineseWords + "\n";
    if (punctuation) t += std::string("CH_PUNC = ") + files::kPunctuation + "\n";
    t += "; The Chinese pattern files: the keys CH_C01, CH_C02, ... up to the first one missing.\n";
    t += "CH_C = CH_C\n";
    for (int n = 1; n <= chainFiles; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "CH_C%02d", n);
        t += std::string(key) + " = " + chainFileName(n) + "\n";
    }
    t += std::string("GB2BIG5 = ") + files::kGbToBig5 + "\n";
    t += std::string("BIG52GB = ") + files::kBig5ToGb + "\n";
    t += std::string("CH_GBPY = ") + files::kGbPinyin + "\n";
    t += std::string("CH_B5PY = ") + files::kBig5Pinyin + "\n\n";
    t += "[Options Of Users]\nAUTO_FLIP = 1\nNAMECARD_FACE = 1\nMEMO_SETTING = 2\nLETTER_CASE = 0\n\n";
    t += "[Field Key]\n";
    t += "; The identity-card fields reported, by their printed keys (the keys carry their double\n";
    t += "; quotes, so each value keeps one pair inside the pair the reader strips).\n";
    const char* fields[] = {"Name", "Sex", "Folk", "Birthday", "Address", "CardNo", "IssueAuthority", "ValidPeriod"};
    for (size_t i = 0; i < std::size(fields); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "F%02zu = \"\"%s\"\"\n", i + 1, fields[i]);
        t += line;
    }
    return t;
}

}  // namespace qxdata

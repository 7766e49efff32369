// Field lists of camera frames merged into a kept result, the stop decision, and the
// plausibility check of one list.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "image/line_table.h"
#include "fid/field_records.h"
#include "fid/ocr_id_check.h"
#include "fid/result_merge.h"
#include "gbk.h"

namespace {

using namespace qx;

struct Field {
    int type;
    std::u8string_view text;
    int percent = 0;
    int value = 0;
};

struct ListDeleter {
    void operator()(BField* list) const { FLD_FreeList(list, 0); }
};
using List = std::unique_ptr<BField, ListDeleter>;

List listOf(uint32_t kind, std::initializer_list<Field> fields) {
    BField* head = FLD_AllocList(static_cast<int>(fields.size()));
    BField* r = head;
    for (const Field& f : fields) {
        r->type = static_cast<int16_t>(f.type);
        FLD_SetText(qxtest::gbk(f.text).c_str(), r);
        r->matchPercent = static_cast<uint32_t>(f.percent);
        r->matchValue = static_cast<uint32_t>(f.value);
        r = r->next;
    }
    head->cardKind = kind;
    return List(head);
}

const BField* field(const BField* list, int type) {
    for (; list; list = list->next)
        if (list->type == type) return list;
    return nullptr;
}

std::string textOf(const BField* list, int type) {
    const BField* r = field(list, type);
    return r && r->text ? qxtest::utf8FromGbk(r->text) : std::string();
}

// A front face read well enough to be merged, and stable once kept: the name is
// confirmed (1), the sex scores count strong and other name characters.
List front(std::u8string_view number, std::u8string_view name, int addressValue = 2, int sexPercent = 0) {
    return listOf(17, {{1, name, 80, 1},
                       {3, number, 0, 1},
                       {4, u8"男", sexPercent, 2},
                       {5, u8"1990年01月05日", 5, 0},
                       {6, u8"江苏省常州市钟楼区延陵西路1号", 70, addressValue},
                       {11, u8"汉", 0, 1}});
}

constexpr std::u8string_view kNumberA = u8"11010519491231002X";
constexpr std::u8string_view kNumberB = u8"110105199001051234";

// A changing merge starts the count of unchanged frames from zero.
void resetCount(BField** kept) {
    List other = front(u8"320404198001011234", u8"李四", 3);
    IDC_CheckResult(kept, other.get());
    List again = front(kNumberA, u8"张三", 4);
    IDC_CheckResult(kept, again.get());
}

TEST(ResultMerge, AnotherCardReplacesTheKeptFrontFields) {
    List kept = front(kNumberA, u8"张三");
    BField* head = kept.get();
    List fresh = front(kNumberB, u8"王五", 1);
    int changed = 0;
    EXPECT_EQ(IDC_MergeResults(&head, fresh.get(), &changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(textOf(head, 3), "110105199001051234");
    EXPECT_EQ(textOf(head, 1), "王五");
    EXPECT_EQ(textOf(head, 6), "江苏省常州市钟楼区延陵西路1号");
}

TEST(ResultMerge, SameCardKeepsTheBetterReading) {
    List kept = front(kNumberA, u8"张三", 3);
    BField* head = kept.get();
    List weaker = front(kNumberA, u8"张二", 1);
    int changed = 1;
    EXPECT_EQ(IDC_MergeResults(&head, weaker.get(), &changed), 1);
    EXPECT_EQ(textOf(head, 6), "江苏省常州市钟楼区延陵西路1号");
    EXPECT_EQ(field(head, 6)->matchValue, 3u);   // the kept address scores higher
    EXPECT_EQ(textOf(head, 1), "张三");           // an equal name score keeps the kept name
    EXPECT_EQ(changed, 0);
}

TEST(ResultMerge, RejectsAFrontWithWeakSexScores) {
    List kept = front(kNumberA, u8"张三");
    BField* head = kept.get();
    List weak = front(kNumberA, u8"张三", 2, 2);
    int changed = 0;
    EXPECT_EQ(IDC_MergeResults(&head, weak.get(), &changed), 0);
}

TEST(ResultMerge, AReplacedTextKeepsItsBufferSizeTrue) {
    List kept = front(kNumberA, u8"欧阳娜娜娜");
    BField* head = kept.get();
    List other = front(kNumberB, u8"王五", 1);
    int changed = 0;
    IDC_MergeResults(&head, other.get(), &changed);
    BField* name = const_cast<BField*>(field(head, 1));
    ASSERT_NE(name->text, nullptr);
    // The copy is smaller than the buffer the record had: a later text that would have
    // fitted the old buffer must not be written into the copy (the sanitizer build sees it).
    EXPECT_LE(name->textCapacity, 8);
    const std::string longer(40, 'a');
    EXPECT_EQ(FLD_SetText(longer.c_str(), name), 1);
    EXPECT_EQ(std::string(name->text), longer);
}

TEST(CheckResult, FinalAfterEightUnchangedFramesOfAStableResult) {
    List kept = front(kNumberA, u8"张三");
    // Not complete: the address score is below what completeness wants.
    const_cast<BField*>(field(kept.get(), 6))->matchPercent = 60;
    BField* head = kept.get();
    resetCount(&head);
    const_cast<BField*>(field(head, 6))->matchPercent = 60;
    List same = front(kNumberA, u8"张三", 1);
    const_cast<BField*>(field(same.get(), 6))->matchPercent = 60;
    ASSERT_EQ(IDC_IsResultComplete(head), 0);
    ASSERT_EQ(IDC_IsResultStable(head), 1);
    for (int frame = 1; frame < kStableFrames; ++frame) EXPECT_EQ(IDC_CheckResult(&head, same.get()), 0) << frame;
    // A rejected frame neither counts nor breaks the count.
    List weak = front(kNumberA, u8"张三", 1, 2);
    EXPECT_EQ(IDC_CheckResult(&head, weak.get()), 0);
    EXPECT_EQ(IDC_CheckResult(&head, same.get()), 1);
}

TEST(CheckResult, ACompleteResultIsFinalAtOnce) {
    List kept = front(kNumberA, u8"张三");
    BField* head = kept.get();
    List fresh = front(kNumberA, u8"张三", 2);
    EXPECT_EQ(IDC_IsResultComplete(head), 1);
    EXPECT_EQ(IDC_CheckResult(&head, fresh.get()), 1);
    EXPECT_EQ(IDC_CheckResult(nullptr, fresh.get()), 0);
}

TEST(ResultSide, FromTheListKindAndItsScores) {
    EXPECT_EQ(IDC_DetectResultSide(front(kNumberA, u8"张三").get()), 17);
    EXPECT_EQ(IDC_DetectResultSide(listOf(20, {{7, u8"册亨县公安局", 80, 2}}).get()), 20);
    EXPECT_EQ(IDC_DetectResultSide(listOf(20, {{7, u8"册亨县公安局", 80, 0}}).get()), 0);
    // Any read back field will do, not only the last of its type.
    EXPECT_EQ(IDC_DetectResultSide(
                  listOf(20, {{9, u8"2010.05.01-2020.05.01", 2, 1}, {9, u8"2010.05.01-2020.05.0", 1, 0}}).get()),
              20);
    EXPECT_EQ(IDC_DetectResultSide(listOf(24, {{1, u8"张三"}}).get()), 24);
    EXPECT_EQ(IDC_DetectResultSide(listOf(33, {{1, u8"张三"}}).get()), 0);
}

TEST(IsRightOcrId, ExpectedFieldsWithPlausibleTexts) {
    auto frontWith = [](std::u8string_view name, std::u8string_view address) {
        return listOf(17, {{1, name}, {3, kNumberA, 0, 1}, {4, u8"男"}, {11, u8"汉"},
                           {5, u8"1990年01月05日"}, {6, address}});
    };
    EXPECT_EQ(IDC_IsRightOcrId(frontWith(u8"张三", u8"江苏省常州市钟楼区").get()), 1);
    EXPECT_EQ(IDC_IsRightOcrId(frontWith(u8"姓名张三", u8"江苏省常州市钟楼区").get()), 0);
    EXPECT_EQ(IDC_IsRightOcrId(frontWith(u8"张三", u8"江苏省常州").get()), 0);   // 10 bytes
    EXPECT_EQ(IDC_IsRightOcrId(listOf(17, {{1, u8"张三"}, {3, kNumberA, 0, 1}, {4, u8"男"}, {11, u8"汉"},
                                           {5, u8"1990年01月05日"}}).get()),
              1);
    EXPECT_EQ(IDC_IsRightOcrId(listOf(20, {{7, u8"册亨县公安局"}, {9, u8"2010.05.01-2020.05.01"}}).get()), 1);
    EXPECT_EQ(IDC_IsRightOcrId(listOf(20, {{7, u8"册亨县公安局"}, {9, u8"2010.05.01-2020.05.02"}}).get()), 0);
    EXPECT_EQ(IDC_IsRightOcrId(listOf(20, {{7, u8"册亨县公安局"}, {9, u8"2010.05.01-长期"}}).get()), 1);
    EXPECT_EQ(IDC_IsRightOcrId(listOf(33, {{1, u8"x"}}).get()), 1);
    EXPECT_EQ(IDC_IsRightOcrId(listOf(0, {{1, u8"张三"}}).get()), 0);
}

TEST(CheckResultById, CardBoxFromTheNameAndTheNumber) {
    List list = listOf(17, {{1, u8"张三"}, {3, kNumberA, 0, 1}});
    BField* name = list.get();
    BField* number = name->next;
    QX_CharRecord zhang{};
    std::memcpy(zhang.codes[0], u8"张"_gbk.data(), 2);
    zhang.x0 = 5;
    zhang.y0 = 4;
    QX_LineEntry line{1, &zhang, nullptr, nullptr, 0};
    name->sourceLine = &line;
    name->rect[0] = 200;
    name->rect[1] = 100;
    number->rect[2] = 800;
    number->rect[3] = 400;   // the number ends in X: its box corner
    const int16_t size[2] = {1000, 500};
    uint16_t box[4] = {};
    int kind = 0;
    EXPECT_EQ(IDC_CheckResultById(list.get(), size, box, &kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(box[0], 205);
    EXPECT_EQ(box[1], 104);
    EXPECT_EQ(box[2], 800);
    EXPECT_EQ(box[3], 400);
    const int16_t small[2] = {820, 500};   // too little card right of the number
    EXPECT_EQ(IDC_CheckResultById(list.get(), small, box, &kind), 0);
    name->sourceLine = nullptr;
}

// Without name and number the box runs from the authority's 公 to the end of the validity.
// The margins in thirds of the box are whole pixels: 2H/3 of 4 is 2 and 4W/3 of 4 is 5,
// so each row stands exactly at its limit and passes, one pixel less fails.
TEST(CheckResultById, CardBoxFromTheBackAtItsTruncatedMargins) {
    struct Case {
        std::u8string_view validity;
        int16_t left, top, right, bottom, width, height;
        int kind;   // 0: rejected
    };
    const Case cases[] = {
        // dated validity ends in a digit: its box corner; margin below 2 = 2*4/3
        {u8"2010.05.01-2030.05.01", 100, 20, 150, 24, 300, 26, 2},
        {u8"2010.05.01-2030.05.01", 100, 20, 150, 24, 300, 25, 0},
        // long-term validity ends in 期: its character; margin left 5 = 4*4/3
        {u8"2010.05.01-长期", 5, 7, 9, 9, 20, 20, 3},
        {u8"2010.05.01-长期", 4, 7, 8, 9, 20, 20, 0},
    };
    for (const Case& c : cases) {
        List list = listOf(20, {{7, u8"公安局"}, {9, c.validity}});
        BField* authority = list.get();
        BField* validity = authority->next;
        QX_CharRecord gong{};
        std::memcpy(gong.codes[0], u8"公"_gbk.data(), 2);
        gong.x0 = c.left;
        gong.y0 = c.top;
        QX_LineEntry authorityLine{1, &gong, nullptr, nullptr, 0};
        authority->sourceLine = &authorityLine;
        QX_CharRecord qi{};
        std::memcpy(qi.codes[0], u8"期"_gbk.data(), 2);
        qi.x1 = c.right;
        qi.y1 = c.bottom;
        QX_LineEntry validityLine{1, &qi, nullptr, nullptr, 0};
        validity->sourceLine = &validityLine;
        validity->rect[2] = c.right;
        validity->rect[3] = c.bottom;
        const int16_t size[2] = {c.width, c.height};
        uint16_t box[4] = {};
        int kind = 0;
        const int result = IDC_CheckResultById(list.get(), size, box, &kind);
        EXPECT_EQ(result, c.kind ? 1 : 0) << qxtest::utf8FromGbk(validity->text) << " left " << c.left;
        if (c.kind) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(box[0], c.left);
            EXPECT_EQ(box[3], c.bottom);
        }
        authority->sourceLine = nullptr;
        validity->sourceLine = nullptr;
    }
}

}  // namespace

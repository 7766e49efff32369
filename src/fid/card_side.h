// Which face of an identity card, or which travel document, the recognised lines come
// from, told by printed label words and the document code of the zone; and the work
// text the identification stage searches with.
#pragma once

namespace qx {

struct FidContext;
struct TextString;

// Document kinds of the identification context. Kinds with the bit 16 set are faces of
// an identity card; those from 33 on are travel documents.
enum DocumentKind : int {
    kKindIdentity = 16,        // identity card, face not determined
    kKindFront = 17,
    kKindBack = 20,
    kKindTemporary = 24,       // front and back fields on one face
    kKindZone = 32,            // travel document, kind not determined
    kKindUnknownCode = 33,
    kKindPoliceLabels = 34,    // the labels 公安, 安部, 管理 or the code POCHN
    kKindPassCard = 36,        // zone codes W<CHN, U<CHN, V<CHN
    kKindTravelPermit = 40,    // zone code T<CHN
};
constexpr int kIdentityKindBit = 16;

constexpr bool isIdentityKind(int kind) { return (kind & kIdentityKindBit) != 0; }

// Capacity of the work text; its buffer holds twice as much for case-folded copies.
constexpr int kWorkTextCapacity = 256;

// A new work text of the language, or null.
TextString* IDC_CreateWorkText(int language);
// Frees the work text and nulls the pointer; a null address is ignored.
void IDC_FreeWorkText(TextString** text);
// Decides the face (16 unknown, 17 front, 20 back, 24 both) from the label words,
// stores it in the context and returns it; 0 for a null context.
int IDC_CheckSideKeywords(FidContext* context);
// Decides the travel document kind (33, 34, 36, 40); 1 when it stored a kind, 0 when
// it kept an already decided kind or for a null context.
int IDC_CorrectMrzFields(FidContext* context);

}  // namespace qx

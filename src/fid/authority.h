// The issuing authority on the back of an identity card: misreadings and label residue
// mended, place names looked up in the place table, the line scored.
#pragma once

namespace qx {

struct FidContext;
struct FieldEntry;

// Bytes of the place and county buffers handed to IDC_MatchCountyPlace.
constexpr int kCountyPlaceSize = 200;

// Repairs and scores every authority line and scores every validity line; with
// keepValidityScore 0 each validity line's second score becomes 1. 0 without memory.
int IDC_CorrectAuthority(FidContext* context, int keepValidityScore);
// Rewrites a "city, district or county" text from the county and district rows (level 2:
// counties only); 1 with the city in place and the county in county, else 0 and the text
// as it was.
int IDC_MatchCountyPlace(char* text, int level, char* place, char* county);

// How eagerly the label 签发机关 is removed from an authority text: the text repair cuts
// more often and only among the first characters, the box path only with many characters.
enum class AuthorityLabelRule { TextRepair, BoxPath };
// Removes the printed label from the front of an authority text, then keeps only the
// double-byte characters; 1.
int removeAuthorityLabel(const FieldEntry& entry, char* text, AuthorityLabelRule rule);

}  // namespace qx

// The endings of company and organisation names (LTD, INC, GmbH, S.A. ...), tested on a
// word written backwards, as the field passes collect it from its end.
#pragma once

namespace qx {

// 1 when the reversed word begins with one of the legal-form endings; 0 otherwise, also
// for a null word or one of fewer than two characters.
int TXT_MatchOrgSuffixRev(const char* reversed);

}  // namespace qx

// The kinds of document the card classifier tells apart. The kind selects the noise
// rules, the layout and the field checks; kinds with bit 16 set are identity cards.
#pragma once

namespace qx {

enum CardKind : int {
    kCardUnknown = 0,
    kCardIdentity = 16,   // an identity card whose face is not known
    kCardFront = 17,      // second-generation identity card, front
    kCardBack = 20,       // second-generation identity card, back
    kCardTemporary = 24,  // temporary identity card: front and back fields on one face
    kCardZone = 32,       // a document with a machine-readable zone
};

constexpr int kIdentityCardBit = 16;

inline bool isIdentityCardKind(int kind) { return (kind & kIdentityCardBit) != 0; }

}  // namespace qx

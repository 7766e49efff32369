// Turning images by right angles (degrees clockwise), in place or into a new record.
#pragma once

#include "image/image_record.h"

namespace qx {

// Turns any kind by 0, 90, 180 or 270 degrees (360 and more taken modulo 360). In place
// it returns the image itself, unchanged for any other angle; otherwise a new record,
// null for any other angle. Null when the kind is refused or memory runs out.
TMastImage* IMG_Rotate(TMastImage* image, int angle, int inPlace);
// The same for packed images only.
TMastImage* IMG_RotatePacked(TMastImage* image, int angle, int inPlace);
// The same for colour images only; the three bytes of a pixel move together.
TMastImage* IMG_RotateColor(TMastImage* image, int angle, int inPlace);
// The same for gray and byte-binary images; new records are labelled gray.
TMastImage* IMG_RotateBytes(TMastImage* image, int angle, int inPlace);
// Turns a byte raster end for end in place: row order and each row's bytes reversed.
void IMG_Rotate180Rows(unsigned char** rows, int rowBytes, int rowCount);

}  // namespace qx

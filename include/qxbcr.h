/*
 * QXBCR: reads Chinese resident identity cards from photographs and scans.
 *
 * The host starts an engine on a data directory and a configuration file, hands it
 * images as TMastImage records and receives the recognised content as a list of
 * BField records. Every function here has C linkage.
 *
 * Ownership, in one place:
 *   - The handle variable belongs to the caller; QX_StartBCR fills it and QX_CloseBCR
 *     releases what the engine allocated behind it.
 *   - Images that a QX_Load..., QX_allocImage or QX_Dup... function returns belong to
 *     the caller and are released with QX_freeImage.
 *   - Field lists returned by QX_DoImageBCR or QX_allocBField belong to the caller and
 *     are released with QX_freeBField. QX_GetBField returns a record inside a list and
 *     transfers nothing.
 *   - Text written into caller buffers is zero-terminated and never longer than the
 *     size given. Texts are GBK unless a Chinese output code is chosen.
 *
 * Record layout: TMastImage and BField are byte-packed with their field order and
 * types fixed; their pointers have the native size, so on a 64-bit build the records
 * are longer than the 64 and 120 bytes they have on a 32-bit build. The character
 * record (84 bytes) and the border record (52 bytes) hold no pointers and keep their
 * sizes on every build.
 */
#ifndef QXBCR_H
#define QXBCR_H

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
#define QX_EXTERN_C extern "C"
#else
#define QX_EXTERN_C
#endif
#define QX_API QX_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The engine context an image was created for; opaque to the host. */
typedef struct EngineContext EngineContext;

/* A recognised text line as recognition stores it; opaque to the host. */
typedef struct QX_LineEntry QX_LineEntry;

/* The caller's handle refers to a block of QX_HANDLE_BLOCK_SIZE bytes; a caller that
 * provides the block itself must give it zero-filled and at least that large. */
typedef struct EngineHandle* QX_HANDLE;
#define QX_HANDLE_BLOCK_SIZE 4100

/* Pixel kinds: the low byte of TMastImage.flags. */
enum {
    QX_IMAGE_PACKED = 1, /* one bit a pixel, most significant bit first, set bit = ink */
    QX_IMAGE_BINARY = 2, /* one byte a pixel, non-zero = ink */
    QX_IMAGE_GRAY = 4,   /* one byte a pixel, 0 black to 255 white */
    QX_IMAGE_COLOR = 8   /* three bytes a pixel: red, green, blue */
};

#pragma pack(push, 1)

/* The one image record of the engine. Rows that the record owns are padded to a
 * multiple of 4 bytes; always address pixels through rows[]. An export handed a record
 * with a width or height below 1, a null row table or row, or a low flag byte other
 * than one pixel kind (or 0x12, byte binary as the engine marks it) does nothing with
 * it and returns its failure value, as for a null image. */
typedef struct TMastImage {
    int16_t width;
    int16_t height;
    uint16_t xRes;              /* dots per inch, 300 at creation */
    uint16_t yRes;
    unsigned char** rows;       /* row i starts at rows[i]; height + 256 entries, the rest null */
    uint16_t flags;             /* low byte: pixel kind; 0x8000 half-scale binary copy */
    uint8_t attr;
    uint8_t storage;            /* 0x01 rows in one block, 0x02 rows borrowed */
    int16_t roiLeft;
    int16_t roiRight;
    int16_t roiTop;
    int16_t roiBottom;
    int16_t cropMargins[4];     /* kept left, kept top, removed right, removed bottom */
    EngineContext* tag;         /* the engine that created the image, or null */
    struct TMastImage* next;    /* chained image, freed with this one */
    uint8_t bitMask[8];         /* 0x80 >> i */
    uint8_t clearMask[8];       /* ~(0x80 >> i) */
    uint8_t leadMask[8];        /* the i + 1 leading bits */
} TMastImage;

/* One recognised character: up to twelve candidate codes, its box and their scores. */
typedef struct QX_CharRecord {
    uint16_t slots;             /* candidate capacity; non-zero marks a used record */
    int16_t count;              /* candidates held */
    char codes[12][4];          /* zero-terminated codes, the first is the reading */
    int16_t x0, y0, x1, y1;     /* the character's box; x1 == 0 means no box */
    uint16_t scores[12];
} QX_CharRecord;

/* One field of the result list. */
typedef struct BField {
    int16_t type;               /* field type id */
    uint16_t inBlock;           /* 1 for every record of a block allocation but the first */
    uint32_t cardKind;
    QX_LineEntry* sourceLine;   /* private copy of the recognition line record */
    char* firstText;            /* the first text set since the buffers grew */
    int16_t cardRegion[4];      /* first record of a card's list: left, top, right, bottom of
                                   the region above the identity number, all 0 when none */
    char* text;                 /* the field text, zero-terminated */
    uint32_t matchPercent;
    uint32_t matchValue;
    int16_t rect[4];            /* left, top, right, bottom in the caller's image */
    int16_t workRect[4];        /* the same box in the processed image */
    uint16_t lineIndex;
    int16_t textCapacity;       /* bytes of text and of firstText */
    int32_t charCount;
    QX_CharRecord* chars;
    uint8_t reserved64[4];
    uint8_t* lineDetail;        /* 150 style bytes per source line */
    uint32_t lineTag;
    uint8_t reserved76[32];
    struct BField* subList;     /* nested list owned by the record */
    struct BField* prev;
    struct BField* next;
} BField;

#pragma pack(pop)

/* The host's progress callback: a percentage and a flag; returning 0 cancels the run. */
typedef int (*QX_ProgressFunc)(int percent, int flag);

/* ---- Engine ---------------------------------------------------------------------- */

/* Keeps no state; every engine is set up by QX_StartBCR. Returns 0. */
QX_API int QX_GlobalInit(void);

/* Starts an engine behind *handle. When *handle is null the engine allocates the handle
 * block itself (QX_CloseBCR frees it and nulls *handle); otherwise *handle must point
 * at QX_HANDLE_BLOCK_SIZE zeroed bytes of the caller's, which stay the caller's.
 * dataDir is the folder of the recognition data (null or empty: the "ResourceDir" of
 * the configuration); configFile names the configuration file and is required. kind is
 * the recogniser kind or language code, 1 to 17 (1 English, 2 Chinese, ...; others
 * mean 1); reserved is not used. Returns 1 (also when the engine already runs), 100
 * when the recognition pipeline cannot be set up (the engine is then closed), and 0 on
 * other failures, after which *handle may still hold a block for QX_CloseBCR. */
QX_API int QX_StartBCR(QX_HANDLE* handle, const char* dataDir, const char* configFile, int kind,
                       int reserved);

/* Closes the engine behind *handle and releases what the engine allocated, the handle
 * block included when the engine allocated it (*handle is then null). A block of the
 * caller's stays, and so does *handle. Frees the process-wide clock table. Returns 1. */
QX_API int QX_CloseBCR(QX_HANDLE* handle);

/* Restarts a started engine with another recogniser kind on the same data directory,
 * configuration and document kind; *handle may change when the engine owns the block.
 * Returns 1 when the kind is already set, 0 without a started engine, else the result of
 * the new start. */
QX_API int QX_SetFontType(QX_HANDLE* handle, int kind);

/* The language code (font type) of a started engine; 0 without one. */
QX_API int QX_GetFontType(QX_HANDLE handle);

/* Recognises one picture. image (any kind) is changed in place and keeps its address: on
 * success it holds the card as cut, scaled, deskewed and turned like the recognised page,
 * so that the field rectangles fit it. *fields must be null on entry; on success it
 * receives a field list that the caller owns and frees with QX_freeBField. Returns 1 on
 * success, 0 on failure (also for a request that arrives while another request of the
 * process is inside the engine), 3 when the progress callback cancelled the run and 4
 * when the run was stopped after recognition. */
QX_API int QX_DoImageBCR(QX_HANDLE handle, TMastImage* image, BField** fields);

/* ---- Options --------------------------------------------------------------------- */

/* Numbered switches of an engine:
 *    1 capture type (non-zero also marks camera input)   2 auto flip (1 on, else off)
 *    3 orientation 0..2 (Chinese, Japanese, Korean; others always 1)
 *    4 name-card face    5 document kind (0 leaves it)    6 manual process (stores nothing)
 *    7 Chinese output code    8 letter case (0 leaves it)    9 memo setting
 *   10 multi-step    11 step bits    12 sets a flag bit (value ignored)    13 skip mask
 * QX_SetSwitch returns 1 (switch 12: the new flags word; switch 13: value), 0 for a null
 * handle, one whose start did not get as far as its options, or another number. The
 * setters work between requests also on an engine whose pipeline failed to start. */
QX_API int QX_SetSwitch(QX_HANDLE handle, int number, int value);

/* Reads switch 1 to 12 (switch 6 reads switch 9; switch 12 reads 0 or 0x20000); -1 where
 * QX_SetSwitch gives 0, and for switch 13. */
QX_API int QX_GetSwitch(QX_HANDLE handle, int number);

/* Named options, ASCII case ignored: "-imgfile" (value: the image file name, at most 255
 * characters kept), "-320x240mode" (small camera frames) and "-fmt" (telephone number
 * formatting); value is read only by "-imgfile" and stays the caller's. Returns 1 for a
 * known name, else 0 (also where QX_SetSwitch gives 0). */
QX_API int QX_SetOption(QX_HANDLE handle, const char* name, const char* value);

/* Sets the progress callback of a started engine; null removes it. Returns 1, or 0 when
 * the engine is not started. */
QX_API int QX_SetProgressFunc(QX_HANDLE handle, QX_ProgressFunc callback);

/* Each sets one switch (in brackets) and returns QX_SetSwitch's result. */
QX_API int QX_SetImageCaptureType(QX_HANDLE handle, int value); /* 1 */
QX_API int QX_SetAutoFlip(QX_HANDLE handle, int value);         /* 2 */
QX_API int QX_SetNamecardFace(QX_HANDLE handle, int value);     /* 4 */
QX_API int QX_SetManualProcess(QX_HANDLE handle, int value);    /* 6 */
QX_API int QX_SetChineseCode(QX_HANDLE handle, int value);      /* 7 */
QX_API int QX_SetLetterCase(QX_HANDLE handle, int value);       /* 8 */
QX_API int QX_SetMultiStep(QX_HANDLE handle, int value);        /* 10 */

/* ---- Results --------------------------------------------------------------------- */

/* Field types of an identity card: 1 name, 2 Chinese name, 3 card number, 4 sex,
 * 5 birthday, 6 address, 7 issuing authority, 8 issue date, 9 validity period,
 * 10 nation, 11 folk; 14 text that belongs to no selected field. */

/* The first field of the list whose type equals type, or null. The record stays part of
 * the list and belongs to it. */
QX_API BField* QX_GetBField(BField* list, int type);

/* A new list of n zeroed, linked fields (null for n < 1 or without memory); the handle
 * is not used. The caller owns the list and frees it with QX_freeBField. */
QX_API BField* QX_allocBField(QX_HANDLE handle, int n);

/* Frees the whole list that holds the field (one = 0) with everything its fields own,
 * or only the given field (one non-zero), which is then unlinked from its list. A field
 * allocated as part of a list block releases its memory with the block's first field,
 * so free a block's first field last. Returns 1, 0 for a null field. */
QX_API int QX_freeBField(QX_HANDLE handle, BField* field, int one);

/* Kept for hosts that call it; field texts are read from the records. Returns 0. */
QX_API int QX_GetFieldText(QX_HANDLE handle, ...);

/* The fields as text into out (at most size - 1 characters and a terminator; the buffer
 * belongs to the caller): one line per field, "key: text" in the layout of the engine's
 * document kind, continuation lines indented under the text, "\r\n" at the end.
 * Returns 1, 0 without a started engine or a list. */
QX_API int QX_PrintFieldInfo(QX_HANDLE handle, BField* list, char* out, int size);

/* The fields as one JSON object into out (at most size - 1 characters and a terminator):
 * {"Name"             :"...",\r\n ... "Folk"  :"..."}\r\n, or {} when no field is
 * printed. Texts are JSON strings in the engine's text code (GBK unless a Chinese output
 * code is chosen), a multi-line text in one string; a buffer too small for every member
 * keeps the leading members that fit, and the object stays whole. Returns 1, 0 without a
 * started engine or a list. */
QX_API int QX_PrintFieldInfo_JSON(QX_HANDLE handle, BField* list, char* out, int size);

/* Writes every selected field with its rectangle and each character's rectangle and
 * candidates to the log. Returns 0. */
QX_API int QX_PrintFieldDetail(QX_HANDLE handle, BField* list);

/* The last text line recognised, as "\r\n" + text + "\r\n", into out (at most size - 1
 * characters and a terminator, the text cut to fit). Returns 1, 0 without a started
 * engine, without text, or without room. */
QX_API int QX_PrintOcrInfo(QX_HANDLE handle, char* out, int size);

/* ---- Diagnostics and profile ------------------------------------------------------ */

/* The first error recorded for the engine's current request: returns its code (0 when
 * none, 3 for a null or unstarted handle) and, when buffer is not null, writes
 * "%3d, " + message + "; " + detail into it, cut to size - 1 characters. The buffer
 * belongs to the caller. */
QX_API int QX_GetLastErr(QX_HANDLE handle, char* buffer, int size);

/* Prints the process-wide clock table ("ClockSet : " + name, then one line per clock:
 * name, seconds.milliseconds, run count) to standard output and into out, cut to
 * size - 1 characters; out may be null. Returns 1. */
QX_API int QX_PrintClockSet(char* out, int size);

/* Writes the version text "QXBCR V2.4.2dv" into buffer (at most size - 1 characters and
 * a terminator); when buffer's first character is "1" on entry, "." and the module tags
 * follow. The buffer belongs to the caller. Returns 1. */
QX_API int QX_GetVersionString(char* buffer, int size);

/* Sets *flags to 1, plus 2, 4 and 8 when directory (a prefix joined to the file names)
 * holds the Chinese, European and Russian language lists "add_CH.txt", "add_EU.txt" and
 * "add_RS.txt", in the engine's data packages or on disk. Returns 1, 0 for null flags. */
QX_API int QX_GetLanSupport(QX_HANDLE handle, const char* directory, int* flags);

/* A copy of text made with the engine's allocator (the C runtime's heap), or null for
 * null; the caller frees it with free(). */
QX_API char* QX_STD_strdup(const char* text);

/* Profile (INI) files: "[section]" headers and "key = value" lines, ";", "#" and "//"
 * comments; section and key names compare without regard to ASCII letter case. A bare
 * file name, or one beginning with "./", is taken relative to the host program's folder;
 * other paths are used as they stand. */

/* The number at the start of the value; defaultValue when the file, section or key is
 * missing or the value is empty. */
QX_API int QX_GetProfileInt(const char* section, const char* key, int defaultValue, const char* path);

/* Reads the value into out (at most outSize - 1 characters and a terminator; out is the
 * caller's). Returns the value's length, also when it was cut, or the number of
 * characters of defaultValue (may be null) copied when the value is missing or empty.
 * context is the engine an image was created for (TMastImage.tag) or null; with it the
 * file's text stays cached in that engine. */
QX_API int QX_GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                               int outSize, const char* path, EngineContext* context);

/* Sets a key (a new section is appended when needed); a null or empty value removes the
 * key's line, an empty key the whole section. Rewrites the whole file. Returns 1, or 0
 * when section or key is null, memory runs out or the file cannot be written. */
QX_API int QX_WriteProfileString(const char* section, const char* key, const char* value, const char* path);

/* ---- Text ------------------------------------------------------------------------- */

/* Code conversions of QX_CodeConvert: 2 and 3 GBK to BIG5, 4 BIG5 to GBK, 5 GBK to
 * pinyin, 6 BIG5 to pinyin; 0 and 1 convert nothing. */
enum {
    QX_CODE_GBK_TO_BIG5 = 2,
    QX_CODE_BIG5_TO_GBK = 4,
    QX_CODE_GBK_TO_PINYIN = 5,
    QX_CODE_BIG5_TO_PINYIN = 6
};

/* Converts the zero-terminated text in place with the code tables the configuration
 * names (loaded on first use and kept until the engine closes). The BIG5/GBK kinds
 * replace codes in place; the pinyin kinds write the spelling, syllables run together
 * without tones ("liuming"), into the same buffer, which must hold
 * max(3 x strlen(text), 256) bytes (the spelling is cut to fit). Codes without a table entry stay as they are. Returns 1 when
 * converted (pinyin: when at least one character was spelled), 0 for another kind, a
 * missing table or a handle without a started engine. The text stays the caller's. */
QX_API int QX_CodeConvert(QX_HANDLE handle, char* text, int kind);

/* ---- Images ----------------------------------------------------------------------- */

/* An inclusive rectangle of pixels. */
typedef struct QX_Rect {
    int16_t left, top, right, bottom;
} QX_Rect;

/* Images that these functions return belong to the caller, who frees them with
 * QX_freeImage. Images made with a handle carry its engine in their tag; the handle may
 * be null. */

/* A new width x height image into *image. value < 0: colour, every byte -value (at most
 * 255); 0: packed binary, all clear; 1: byte binary, every pixel 1; 2 and above: gray of
 * that level (at most 255). 1, or 0 on failure. */
QX_API int QX_allocImage(QX_HANDLE handle, TMastImage** image, int width, int height, int value);
/* Frees *image with the images chained to it and sets *image to null; 1, or 0 for a null
 * address. The handle is not used. */
QX_API int QX_freeImage(QX_HANDLE handle, TMastImage** image);
/* A new copy of the rectangle of image (the whole image for null, or for a rectangle one
 * pixel wide or high); null on failure. */
QX_API TMastImage* QX_IMG_DupTMastImage(const TMastImage* image, const QX_Rect* rect);
/* Frees the image *target holds and stores a new copy of the rectangle of image there;
 * 1 when a copy was made. A null image or target frees nothing and gives 0. */
QX_API int QX_IMG_DupTMastImageNew(TMastImage** target, const TMastImage* image, const QX_Rect* rect);
/* Gray images whose rows point into the caller's pixels, which must stay alive and
 * unchanged until the image is freed (freeing it leaves them untouched). Rows are width
 * bytes rounded up to a multiple of 4 apart for QX_LoadGRYImageMem, width bytes apart
 * for QX_LoadImageMem. Null for null pixels or a size that is not positive. */
QX_API TMastImage* QX_LoadGRYImageMem(QX_HANDLE handle, unsigned char* pixels, int width, int height);
QX_API TMastImage* QX_LoadImageMem(QX_HANDLE handle, unsigned char* pixels, int width, int height);
/* Colour, or gray = (299 red + 587 green + 114 blue) / 1000, images with pixels of their
 * own, copied from a buffer of rows from the top, 3 bytes a pixel in the order blue,
 * green, red, each row padded to a multiple of 4 bytes. Null on bad arguments. */
QX_API TMastImage* QX_LoadRGBImageMem(QX_HANDLE handle, const unsigned char* pixels, int width, int height);
QX_API TMastImage* QX_LoadRGB2GryImageMem(QX_HANDLE handle, const unsigned char* pixels, int width, int height);
/* A BMP file held in memory: the buffer must hold the whole file, as far as its headers
 * place its pixels. Uncompressed bottom-up files of 1, 8 and 24 bits with the 40-byte
 * header are read; null for anything else. */
QX_API TMastImage* QX_LoadImageBMP(QX_HANDLE handle, const unsigned char* file);
/* The same from a BMP file on disk. */
QX_API TMastImage* QX_LoadImage_BMP(QX_HANDLE handle, const char* path);
/* A BMP, JPEG or PNG file, told apart by its first bytes: gray files give gray images,
 * colour files colour images (transparent pixels shown over white). Null for any other
 * file or one that does not decode. */
QX_API TMastImage* QX_LoadImageFile(const char* path);
/* Saves by the path's extension, compared without case: "jpg" and "jpeg" as
 * QX_SaveImage_JPG with level, "bmp" as QX_SaveImage_BMP; 0 for any other path. */
QX_API int QX_SaveImage(QX_HANDLE handle, const TMastImage* image, const char* path, int level);
/* A 1-bit (binary kinds, set bit = black), 8-bit (gray) or 24-bit (colour) BMP file;
 * 1 when every byte was written. */
QX_API int QX_SaveImage_BMP(QX_HANDLE handle, const TMastImage* image, const char* path);
/* A JPEG file whose quality follows level (0: 90; 1 small, 2 middle, 3 large files) and
 * the image's size; binary images are saved as black on white. 1 when written. */
QX_API int QX_SaveImage_JPG(const TMastImage* image, const char* path, int level);
/* Converts the image in place to 8-bit samples: packed binary to gray (ink 0, background
 * 255), gray and byte binary to gray with their values, colour kept. 1, or 0. */
QX_API int QX_COMPRESSION_JPG(TMastImage* image);

/* ---- Image checks and binary images ----------------------------------------------- */

/* Binarises the image in place as a recognition request does: by the engine's document
 * kind and card type, or, for a null handle or one without an engine, with the card
 * binariser and the given language code. 1, or 0 for a missing image, one under 100
 * pixels wide or high, or a failed binarisation. */
QX_API int QX_ImageConvert(QX_HANDLE handle, TMastImage* image, int language);

/* Whether the image is sharp enough to read: 1 clear, 2 blurred (error 22 is recorded
 * for the handle's engine), 0 shaken while level is 1 to 9; 1 at once for a packed
 * binary image, 0 for a null image. level 0 to 10 sets the strictness (1 strictest,
 * 0 and 10 accept only clear images); others count as 0. The handle may be null. */
QX_API int QX_ImageChecking(QX_HANDLE handle, TMastImage* image, int level);

/* A new gray copy of the image, scaled to 1440 pixels wide unless its width lies in
 * 900..1800, with every pixel 0 (ink) or 255. The image stays as it is. Null for a null
 * handle or image, a byte-binary image, or a failed binarisation. */
QX_API TMastImage* QX_GetBcrBinaryImage(QX_HANDLE handle, const TMastImage* image);

/* A new copy of the rectangle of image (the whole image for null); null for a null image
 * or without memory. */
QX_API TMastImage* QX_DupImage(const TMastImage* image, const QX_Rect* rect);

/* Turns width x height 16-bit 5-6-5 pixels (red in the high bits, rows without padding,
 * low byte first) into width x height 8-bit luminance bytes packed from the start of
 * the same buffer, and returns the buffer; null for a null buffer, a size that is not
 * positive, or without memory. */
QX_API unsigned char* QX_getYData(unsigned char* buffer, int width, int height);

/* Merges the field list of one camera frame (newList, still the caller's) into the list
 * the caller keeps across frames (*kept, which the engine may replace; free it with
 * QX_freeBField). Returns 1 when the kept result is final: at once when it is complete,
 * or after 8 frames in a row that changed nothing when it is plausible; else 0, also for
 * null arguments. */
QX_API int QX_CheckResult(BField** kept, BField* newList);

/* 1 when the field list of one recognition looks like a rightly read identity-card face
 * (the expected fields there with plausible texts), 0 otherwise and for null. */
QX_API int QX_IsRightOcrID(const BField* list);

/* Reads one identity-card picture file from start to close: starts an engine on dataDir
 * and configFile (recogniser kind 2), recognises the file and writes its fields as JSON
 * into out, which must hold 2048 bytes (the text is zero-terminated). With imageJpeg
 * the processed picture, with cardJpeg the card region, are saved as JPEG files.
 * Returns 1, -1 when the engine does not start, -2 when memory runs out or the file
 * cannot be read, else the start's or the request's result. */
QX_API int IdentityDllMain(const char* dataDir, const char* configFile, const char* imageFile, char* out,
                           const char* imageJpeg, const char* cardJpeg, int reserved);

/* Block recognition through this entry is not offered; returns 0. */
QX_API int QX_DoImageBlk(QX_HANDLE handle, ...);

/* ---- Cards ------------------------------------------------------------------------ */

/* Card kinds: 17 front of the identity card, 20 its back, 24 temporary identity card,
 * 32 document with a machine-readable zone, 0 unknown. */

/* The kind of card the image shows, told from the layout of its text, and printed.
 * The image is turned upright in place when it lay upside down or on its side (by 90,
 * 180 or 270 degrees clockwise); an unknown card keeps its orientation. 0 for a null
 * image or a handle without an engine. Both names do the same. */
QX_API int QX_GetCardType(QX_HANDLE handle, TMastImage* image);
QX_API int QX_IDC_GetCardType(QX_HANDLE handle, TMastImage* image);

/* Whether a colour image of an identity card looks like a copy: 1 when it holds little
 * colour (also for any image that is not colour), 0 for a colourful original, -1 for a
 * null image or one without rows. */
QX_API int QX_CheckingCopyID(const TMastImage* image);

/* The corners of a card in an image, in pixels: x and y of the top-left, top-right,
 * bottom-left and bottom-right corners, in this order. */
typedef struct QX_Corners {
    int32_t tlX, tlY;
    int32_t trX, trY;
    int32_t blX, blY;
    int32_t brX, brY;
} QX_Corners;

/* The border of a document in a photograph (52 bytes, no pointers). */
typedef struct QX_CardBorder {
    QX_Corners corners;
    int32_t photo;       /* 1 when the border holds the card's portrait, else 0 */
    int32_t area;        /* the ranking value the border was chosen by */
    int32_t cornerGap;   /* how far apart the border lines ended at the corners, in the
                            pixels of the 300-pixel copy the search works on */
    int32_t reserved[2]; /* 0 */
} QX_CardBorder;

/* Finds the border of the card or document in a photograph. 1 and the border in the
 * image's pixels in the caller's record, or 0 (the record untouched) for a null
 * argument, a packed-binary or byte-binary image, or when no border of plausible
 * proportions (sides between 2:5 and 5:2) covers a tenth of the image. */
QX_API int QX_GetFileBorder(const TMastImage* image, QX_CardBorder* border);

/* Replaces the image in place by the card within the corners: cut out when the corners
 * lie within 8 pixels of an upright rectangle; warped upright (the top and left edges
 * keep their length, at most 1440 pixels on the longer side, parts outside the picture
 * white) when its opposite sides differ by less than a quarter; else left as it is.
 * 1, or 0 for a null image or corners, or when the cut cannot be made. */
QX_API int QX_GetPerspectiveImg(TMastImage* image, const QX_Corners* corners);

/* Which card edges show as straight lines near the sides of the rectangle where the
 * card is expected: a mask of 1 left, 2 right, 4 top, 8 bottom, 15 all four (also when
 * three meet at their corners and the picture has room for the fourth). lengthPercent
 * is the share of a side an edge must cover (0: 40, else limited to 10..100), angleIndex
 * the steepest slope allowed in degrees, 0 to 30. The search reaches as far beyond each
 * side as the rectangle lies from the image's left (sideways) and top (up and down)
 * border. 0 for a null handle or image; -1 when the check cannot run: an angle index
 * outside 0..30, a rectangle nearer the right or bottom border than the left or top
 * one, a packed-binary image, or no memory. */
QX_API int QX_CheckCardEdgeLine(QX_HANDLE handle, const TMastImage* image, QX_Rect rect, int lengthPercent,
                                int angleIndex);

/* Which sides of a bank card show as straight lines around the rectangle where it is
 * expected: a mask of 1 left, 2 right, 4 top, 8 bottom, 15 all four. 0 for a null
 * image or rectangle, an empty rectangle or one outside the image. */
QX_API int QX_GetBandCardBorder(const TMastImage* image, const QX_Rect* rect);

#ifdef __cplusplus
}
#endif

#endif /* QXBCR_H */

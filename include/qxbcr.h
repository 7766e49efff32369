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
 * multiple of 4 bytes; always address pixels through rows[]. */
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
    uint8_t reserved16[8];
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

/* ---- Options --------------------------------------------------------------------- */

/* ---- Results --------------------------------------------------------------------- */

/* ---- Diagnostics and profile ------------------------------------------------------ */

/* ---- Text ------------------------------------------------------------------------- */

/* ---- Images ----------------------------------------------------------------------- */

/* ---- Image checks and binary images ----------------------------------------------- */

/* ---- Cards ------------------------------------------------------------------------ */

#ifdef __cplusplus
}
#endif

#endif /* QXBCR_H */

/*
 * A host program that knows the library only through its installed header and the
 * pkg-config file: it starts an engine, works its options, images and field printers
 * through the C interface, and closes it again. Arguments: the installed data folder and
 * a scratch folder for the files it writes.
 */
#include <qxbcr.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Raised by CHECK and turned into the exit status by main, so one failed check does not stop the
   ones after it. */
static int failures = 0;

/* The do/while wrapper makes this a single statement, so it can stand under an unbraced if. The
   condition is evaluated exactly once and is not compiled out as an assert can be, so calls with
   effects may be written inside it. */
#define CHECK(condition)                                                        \
    do {                                                                        \
        if (!(condition)) {                                                     \
            fprintf(stderr, "host: check failed at line %d: %s\n", __LINE__,    \
                    #condition);                                                \
            ++failures;                                                         \
        }                                                                       \
    } while (0)

static int progressCalls = 0;
static int countProgress(int percent, int flag) {
    (void)percent;
    (void)flag;
    ++progressCalls;
    return 1;
}

static void workOptions(QX_HANDLE handle) {
    CHECK(QX_SetSwitch(handle, 2, 1) == 1);
    CHECK(QX_GetSwitch(handle, 2) == 1);
    CHECK(QX_SetAutoFlip(handle, 0) == 1);
    /* Switch 2 was set to 1 above; turning auto flip off shows through the same switch, where off
       reads as 2 and not 0. */
    CHECK(QX_GetSwitch(handle, 2) == 2);
    CHECK(QX_SetSwitch(handle, 9, 7) == 1);
    /* The setter and the getter number this switch differently: the 7 stored under 9 is read back
       under 6. */
    CHECK(QX_GetSwitch(handle, 6) == 7);
    /* A number without a value reads as -1, while the setter below refuses with 0, so the two need
       different tests. */
    CHECK(QX_GetSwitch(handle, 13) == -1);
    CHECK(QX_SetSwitch(handle, 14, 1) == 0);
    CHECK(QX_SetOption(handle, "-FMT", NULL) == 1);
    CHECK(QX_SetOption(handle, "-no-such-option", NULL) == 0);
    CHECK(QX_SetProgressFunc(handle, countProgress) == 1);
}

/* A start on a configuration that names a data package which does not exist fails and
 * says why. */
static void readBackAnError(const char* scratch) {
    char config[512];
    char text[128];
    QX_HANDLE broken = NULL;
    snprintf(config, sizeof config, "%s/broken.cfg", scratch);
    FILE* file = fopen(config, "w");
    CHECK(file != NULL);
    if (!file) return;
    fputs("[OCR Resource]\nQXDAT = no-such-package.dat\n", file);
    fclose(file);
    CHECK(QX_StartBCR(&broken, scratch, config, 2, 0) == 0);
    /* A failed start can still hand back a handle; it carries the error code and text, and has to
       be closed like a working one. */
    if (broken) {
        const int code = QX_GetLastErr(broken, text, (int)sizeof text);
        CHECK(code == 21);
        CHECK(strstr(text, "read file") != NULL);
        CHECK(strlen(text) > 5);
        QX_CloseBCR(&broken);
    }
    /* Without a handle the call still answers, with code 3, and empties the buffer that held the
       previous message. */
    CHECK(QX_GetLastErr(NULL, text, (int)sizeof text) == 3);
    CHECK(text[0] == '\0');
}

/* A 64 x 32 gray picture with a dark bar, drawn into a padded blue-green-red buffer. */
static TMastImage* drawnPicture(QX_HANDLE handle) {
    /* Rows are rounded up to a multiple of four bytes: 64 pixels take 192 bytes and need no
       padding, while 65 would take 195 and become 196. */
    enum { width = 64, height = 32, stride = (width * 3 + 3) / 4 * 4 };
    static unsigned char pixels[stride * height];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            /* The bar covers columns 10 to 49 and rows 12 to 19. Its three channels are equal, so
               the gray picture should keep exactly 20 and 230, which workImages tests. */
            const unsigned char value = (x >= 10 && x < 50 && y >= 12 && y < 20) ? 20 : 230;
            memset(&pixels[y * stride + x * 3], value, 3);
        }
    return QX_LoadRGB2GryImageMem(handle, pixels, width, height);
}

static void workImages(QX_HANDLE handle, const char* scratch) {
    char bmpPath[512], jpgPath[512];
    snprintf(bmpPath, sizeof bmpPath, "%s/picture.bmp", scratch);
    snprintf(jpgPath, sizeof jpgPath, "%s/picture.jpg", scratch);

    TMastImage* gray = drawnPicture(handle);
    CHECK(gray != NULL);
    if (!gray) return;
    CHECK(gray->width == 64 && gray->height == 32);
    CHECK(gray->rows[15][20] == 20 && gray->rows[2][2] == 230);

    CHECK(QX_SaveImage_BMP(handle, gray, bmpPath) == 1);
    TMastImage* loaded = QX_LoadImage_BMP(handle, bmpPath);
    /* The null test comes first in the condition, so a failed load is counted as a failure and its
       fields are not touched. */
    CHECK(loaded != NULL && loaded->width == 64 && loaded->rows[15][20] == 20);
    TMastImage* viaLoader = QX_LoadImageFile(bmpPath);
    CHECK(viaLoader != NULL && viaLoader->height == 32);

    /* Both corners belong to the rectangle: 49 - 10 + 1 gives the width 40 and 19 - 12 + 1 the
       height 8 checked below. */
    const QX_Rect bar = {10, 12, 49, 19};
    TMastImage* cut = QX_IMG_DupTMastImage(gray, &bar);
    CHECK(cut != NULL && cut->width == 40 && cut->height == 8 && cut->rows[0][0] == 20);

    CHECK(QX_SaveImage(handle, gray, jpgPath, 2) == 1);
    TMastImage* decoded = QX_LoadImageFile(jpgPath);
    CHECK(decoded != NULL && decoded->width == 64);
    /* JPEG is lossy, so the pixel inside the bar may differ from 20 by up to 23. */
    if (decoded) CHECK(abs((int)decoded->rows[15][30] - 20) < 24);

    /* A page of two dark bars binarises into a packed page with ink where the bars are. */
    TMastImage* page = NULL;
    CHECK(QX_allocImage(handle, &page, 240, 160, 230) == 1);
    if (page) {
        /* The first bar fills rows 40 to 55 and columns 30 to 209, the second rows 100 to 115 and
           columns 30 to 149; the ink tests below rely on these places. */
        for (int y = 40; y < 56; ++y) memset(page->rows[y] + 30, 20, 180);
        for (int y = 100; y < 116; ++y) memset(page->rows[y] + 30, 20, 120);
        TMastImage* bcr = QX_GetBcrBinaryImage(handle, page);
        CHECK(bcr != NULL);
        QX_freeImage(handle, &bcr);
        /* This changes the page itself, so the call that takes the gray page has to come before
           it. */
        CHECK(QX_ImageConvert(handle, page, 2) == 1);
        /* The format is kept in the low byte of the flags; the mask drops the other bits. */
        CHECK((page->flags & 0xff) == QX_IMAGE_PACKED);
        /* Eight pixels share a byte, the leftmost in the highest bit, and a set bit is ink. Column
           100 is byte 12, mask 0x80 >> 4 = 0x08; row 48 lies in the first bar, row 80 between the
           two. */
        CHECK((page->rows[48][100 / 8] & (0x80 >> (100 % 8))) != 0);
        CHECK((page->rows[80][100 / 8] & (0x80 >> (100 % 8))) == 0);
        QX_freeImage(handle, &page);
    }

    TMastImage* binary = NULL;
    CHECK(QX_allocImage(handle, &binary, 16, 4, 1) == 1);
    CHECK(QX_COMPRESSION_JPG(binary) == 1);

    QX_freeImage(handle, &binary);
    QX_freeImage(handle, &decoded);
    QX_freeImage(handle, &cut);
    QX_freeImage(handle, &viaLoader);
    QX_freeImage(handle, &loaded);
    QX_freeImage(handle, &gray);
    /* The free call takes the pointer's address so that it can clear the caller's copy. */
    CHECK(gray == NULL);
}

static void workFields(QX_HANDLE handle) {
    static char name[] = "Wang Xiaoming";
    static char number[] = "130102199003081239";
    char text[1024], json[1024];
    BField* list = QX_allocBField(handle, 2);
    CHECK(list != NULL && list->next != NULL);
    if (!list) return;
    list->type = 1;
    list->text = name;
    list->next->type = 14; /* text of no selected field: printed whatever the selection */
    list->next->text = number;

    /* The lookup by type gives the list's own record, not a copy, hence the comparison of
       pointers. */
    CHECK(QX_GetBField(list, 14) == list->next);
    CHECK(QX_PrintFieldInfo(handle, list, text, (int)sizeof text) == 1);
    CHECK(strstr(text, number) != NULL);
    CHECK(QX_PrintFieldInfo_JSON(handle, list, json, (int)sizeof json) == 1);
    CHECK(json[0] == '{' && strchr(json, '}') != NULL);

    /* The texts are the host's: take them back before the list is freed. */
    list->text = NULL;
    list->next->text = NULL;
    CHECK(QX_freeBField(handle, list, 0) == 1);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: host DATA_DIR SCRATCH_DIR\n");
        return 2;
    }
    const char* dataDir = argv[1];
    const char* scratch = argv[2];
    char config[512];
    snprintf(config, sizeof config, "%s/qxbcr.cfg", dataDir);

    /* Success is 0 here, unlike the calls below, which return 1. */
    CHECK(QX_GlobalInit() == 0);
    QX_HANDLE handle = NULL;
    CHECK(QX_StartBCR(&handle, dataDir, config, 2, 0) == 1);
    CHECK(handle != NULL);
    if (handle) {
        workOptions(handle);
        workImages(handle, scratch);
        workFields(handle);
        char clocks[2048];
        CHECK(QX_PrintClockSet(clocks, (int)sizeof clocks) == 1);
        CHECK(strncmp(clocks, "ClockSet : ", 11) == 0);
        CHECK(QX_CloseBCR(&handle) == 1);
        CHECK(handle == NULL);
    }
    /* This starts an engine of its own, so it runs even when the start above failed. */
    readBackAnError(scratch);

    if (failures) fprintf(stderr, "host: %d checks failed\n", failures);
    else printf("host: all checks passed\n");
    /* The status is 1 for failed checks, apart from the 2 for missing arguments. */
    return failures ? 1 : 0;
}

/*
 * win_gdi.h -- the GDI part of the Windows interface: device contexts, objects, bitmaps and DIBs,
 * palettes, raster operations, fonts and text.
 */
#ifndef MV_WIN_GDI_H
#define MV_WIN_GDI_H

#include "win_base.h"

/* Declares the drawing calls and the records they take. A program gets a device context, selects
   objects such as a bitmap, brush or font into it, and the block-transfer and text calls then draw
   with what is selected. Some records mirror bytes stored in files, while others, such as LOGFONT
   and TEXTMETRIC, use int and exist only in memory. Palettes need an order of their own: create,
   select into the context, then realize. C++ callers get a few typed-handle overloads after the C
   linkage block closes. */
MV_BEGIN_DECLS

/* ---- Structures stored in files and resources: byte layouts fixed by the DIB format ---- */
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    /* With 2-byte packing bfSize follows at offset 2 and the record is 14 bytes. Natural alignment
       would put it at offset 4, and a header read straight from a file would come out shifted. */
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

/* The two WORDs pair up at offset 12, so the record is 40 bytes without packing: 12 + 4 + 24. This
   holds only while LONG and DWORD are 32 bits wide. */
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    /* A positive height means the rows are stored bottom-up. Rows are padded to 4 bytes, so 10
       pixels at 8 bits take 12 bytes. */
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    /* Zero stands for the full table of the bit depth, which is 256 entries at 8 bits, so a reader
       must not take it as "no colours". */
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

/* The older 12-byte header. The leading size field tells it from the 40-byte one, and its colour
   table holds RGBTRIPLE entries instead of RGBQUAD. */
typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER;

/* Blue comes first, whereas PALETTEENTRY and COLORREF start with red, so entries must be converted
   field by field and not copied as a block. */
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Declared with one element but followed by the whole table. A 256-colour header needs 40 +
       256 * 4 = 1064 bytes, not sizeof(BITMAPINFO). */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define CBM_INIT 0x04
#define DIB_RGB_COLORS 0
/* The table then holds 16-bit indexes into the palette selected in the device context, so 256
   entries take 512 bytes instead of 1024. */
#define DIB_PAL_COLORS 1

typedef struct tagBITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    /* Room for one entry is included; a palette of n entries needs 4 + 4 * n bytes, which is 1028
       for 256. */
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

#define LF_FACESIZE 32
typedef struct tagLOGFONT {
    /* A negative value asks for a character height, a positive one for a cell height that includes
       the internal leading. */
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    /* The low bit is set for a variable-pitch font, the reverse of what FIXED_PITCH with the same
       value suggests. */
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

/* ---- Device contexts and objects ---- */
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SaveDC(HDC hdc);
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
/* Returns the object that was selected before. Callers keep it and select it back before they
   delete their own object. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hObject);
BOOL WINAPI DeleteObject(HGDIOBJ hObject);
int WINAPI GetObject(HGDIOBJ hObject, int cbBuffer, LPVOID lpvObject);
HGDIOBJ WINAPI GetStockObject(int nIndex);
int WINAPI GetDeviceCaps(HDC hdc, int nIndex);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define RC_PALETTE 0x0100

/* ---- Bitmaps and block transfers ---- */
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, LPCVOID lpvBits);
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, LPCVOID lpbInit,
                              const BITMAPINFO* lpbmi, UINT fuUsage);
BOOL WINAPI BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
                   int nYSrc, DWORD dwRop);
BOOL WINAPI PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD dwRop);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF crColor);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

/* The third hex byte pair from the right is a truth table over pattern 0xF0, source 0xCC and
   destination 0xAA. SRCAND is 0xCC & 0xAA = 0x88, and SRCINVERT is 0xCC ^ 0xAA = 0x66. */
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
/* PatBlt has no source, so it suits codes whose result ignores one: PATCOPY, PATINVERT, DSTINVERT,
   BLACKNESS and WHITENESS. PATPAINT does read the source. */
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

/* ---- Brushes ---- */
HBRUSH WINAPI CreateSolidBrush(COLORREF crColor);

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch;
} LOGBRUSH, *LPLOGBRUSH;
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

/* GetPixel outside the surface or the clip */
#define CLR_INVALID 0xFFFFFFFF
/* RASTERCAPS bits besides RC_PALETTE */
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200

/* ---- Palettes ---- */
HPALETTE WINAPI CreatePalette(const LOGPALETTE* lplgpl);
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL bForceBackground);
UINT WINAPI RealizePalette(HDC hdc);
COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF crColor);
UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT nEntries, PALETTEENTRY* lppe);
UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT nEntries, PALETTEENTRY* lppe);
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
/* The high byte 2 asks for the closest match in the selected palette; PALETTERGB(255, 0, 0) is
   0x020000FF. */
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
/* The WORD cast keeps a large or negative index out of the type byte: -1 gives 0x0100FFFF, and 5
   gives 0x01000005. */
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

/* ---- Fonts and text ---- */
HFONT WINAPI CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality, BYTE fbPitchAndFamily,
                        LPCSTR lpszFace);
HFONT WINAPI CreateFontIndirect(const LOGFONT* lplf);
int WINAPI GetTextFace(HDC hdc, int cbBuffer, LPSTR lpszFace);
BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, LPSIZE lpSize);
BOOL WINAPI GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF crColor);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF crColor);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int fnBkMode);
int WINAPI GetBkMode(HDC hdc);
BOOL WINAPI TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpString, int cbString);
BOOL WINAPI ExtTextOut(HDC hdc, int X, int Y, UINT fuOptions, LPCRECT lprc, LPCSTR lpString, UINT cbCount,
                       LPINT lpDx);

#define TRANSPARENT 1
#define OPAQUE 2
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

/* The linkage block has to end before the overloads below, because a template cannot have C
   linkage. */
MV_END_DECLS

#ifdef __cplusplus
/* Every GDI handle type is its own struct pointer here, so C++ callers pass an HBITMAP, HBRUSH,
 * HFONT, ... where the object calls take an HGDIOBJ, as Windows programs do. */
template <typename H>
inline HGDIOBJ SelectObject(HDC hdc, H* hObject)
{
    /* After the cast the plain function and this template match equally well, and C++ prefers the
       non-template, so the call does not recurse into itself. */
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(hObject));
}
template <typename H>
inline BOOL DeleteObject(H* hObject)
{
    return DeleteObject(reinterpret_cast<HGDIOBJ>(hObject));
}
template <typename H>
inline int GetObject(H* hObject, int cbBuffer, LPVOID lpvObject)
{
    return GetObject(reinterpret_cast<HGDIOBJ>(hObject), cbBuffer, lpvObject);
}
#endif

#endif

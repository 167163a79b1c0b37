/*
 * pictures.cpp -- device-independent pictures and the menu's palette: colour counts, palettes and
 * device bitmaps from picture blocks, pictures from the program's bitmap resources and from .BMP
 * files (with or without a file header, 40- or 12-byte picture headers), masked drawing, and the one
 * shared palette menuPalette. Blocks read from files live in global memory behind a small prefix
 * that keeps their handle, so that callers hold only the picture pointer.
 */
#include "mirabe.h"

#include <string.h>

HPALETTE menuPalette = 0;

#define FILE_HEADER_SIZE 14         /* "BM", file size, two reserved words, pixel offset */
#define INFO_HEADER_SIZE 40         /* BITMAPINFOHEADER */
#define CORE_HEADER_SIZE 12         /* BITMAPCOREHEADER */
#define BMP_SIGNATURE 0x4D42        /* the letters "BM" read as a little-endian word */
#define MAX_PICTURE_BYTES 65535UL   /* a whole picture block (header, colours, pixels) fits one segment */
#define MAX_COLOUR_ENTRIES 256      /* an 8-bit picture's full table; larger tables are not pictures we read */
#define MAX_PICTURE_SIDE 32767L     /* GDI coordinates are 16-bit signed */
#define BLOCK_PREFIX 16             /* room before a file block for its global-memory handle, kept aligned */
#define ROP_AND_NOT_SOURCE 0x00220326L  /* destination AND NOT source: clears the picture under white mask pixels */

/* ---- Colour counts ---- */

WORD ColorEntryCount(const BITMAPINFOHEADER* block)
{
    if (block->biBitCount > 8)
        return 0;
    DWORD count = 1UL << block->biBitCount;
    if (block->biClrUsed != 0 && block->biClrUsed < count)
        count = block->biClrUsed;
    return (WORD)count;
}

WORD FileHeaderColorCount(const BITMAPINFOHEADER* header)
{
    WORD bits;
    if (header->biSize == INFO_HEADER_SIZE) {
        if (header->biClrUsed != 0)
            return (WORD)header->biClrUsed;
        bits = header->biBitCount;
    } else {
        bits = ((const BITMAPCOREHEADER*)header)->bcBitCount;
    }
    if (bits > 8)
        return 0;
    return (WORD)(1U << bits);
}

/* ---- Palettes and device bitmaps from blocks ---- */

HPALETTE PaletteFromDib(const BITMAPINFOHEADER* block, WORD* count)
{
    WORD n = ColorEntryCount(block);
    *count = n;
    if (n == 0)
        return 0;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(LOGPALETTE) + (DWORD)n * sizeof(PALETTEENTRY));
    if (!memory)
        return 0;
    LOGPALETTE* logical = (LOGPALETTE*)GlobalLock(memory);
    const RGBQUAD* colours = (const RGBQUAD*)((const BYTE*)block + INFO_HEADER_SIZE);
    logical->palVersion = 0x300;
    logical->palNumEntries = n;
    for (WORD i = 0; i < n; i++) {
        logical->palPalEntry[i].peRed = colours[i].rgbRed;
        logical->palPalEntry[i].peGreen = colours[i].rgbGreen;
        logical->palPalEntry[i].peBlue = colours[i].rgbBlue;
        logical->palPalEntry[i].peFlags = 0;
    }
    HPALETTE palette = CreatePalette(logical);
    GlobalUnlock(memory);
    GlobalFree(memory);
    return palette;
}

HBITMAP BitmapFromDib(const BITMAPINFOHEADER* block, HDC dc)
{
    WORD n = ColorEntryCount(block);
    const BYTE* pixels = (const BYTE*)block + block->biSize + 4UL * n;
    return CreateDIBitmap(dc, block, CBM_INIT, pixels, (const BITMAPINFO*)block, DIB_RGB_COLORS);
}

/* ---- Bitmap resources ---- */

/* Finds, loads and locks bitmap resource id; the handle to unlock and free comes back in *data. */
static const BITMAPINFOHEADER* LockBitmapResource(HINSTANCE instance, WORD id, HGLOBAL* data)
{
    *data = 0;
    HRSRC info = FindResource(instance, MAKEINTRESOURCE(id), RT_BITMAP);
    if (!info)
        return 0;
    *data = LoadResource(instance, info);
    if (!*data)
        return 0;
    const BITMAPINFOHEADER* block = (const BITMAPINFOHEADER*)LockResource(*data);
    if (!block) {
        FreeResource(*data);
        *data = 0;
    }
    return block;
}

static void ReleaseBitmapResource(HGLOBAL data)
{
    GlobalUnlock(data);
    FreeResource(data);
}

HPALETTE PaletteFromBitmapResource(HINSTANCE instance, WORD id)
{
    HGLOBAL data;
    const BITMAPINFOHEADER* block = LockBitmapResource(instance, id, &data);
    if (!block)
        return 0;
    WORD count;
    HPALETTE palette = PaletteFromDib(block, &count);
    ReleaseBitmapResource(data);
    return palette;
}

HBITMAP BitmapFromResource(HINSTANCE instance, WORD id, HDC dc)
{
    if (!dc)
        return 0;
    HGLOBAL data;
    const BITMAPINFOHEADER* block = LockBitmapResource(instance, id, &data);
    if (!block)
        return 0;
    HBITMAP bitmap = BitmapFromDib(block, dc);
    ReleaseBitmapResource(data);
    return bitmap;
}

/* ---- Blocks in global memory ---- */

static BITMAPINFOHEADER* AllocDibBlock(DWORD size)
{
    HGLOBAL memory = GlobalAlloc(GHND, BLOCK_PREFIX + size);
    if (!memory)
        return 0;
    BYTE* base = (BYTE*)GlobalLock(memory);
    memcpy(base, &memory, sizeof memory);
    return (BITMAPINFOHEADER*)(base + BLOCK_PREFIX);
}

static HGLOBAL DibBlockHandle(BITMAPINFOHEADER* block)
{
    HGLOBAL memory;
    memcpy(&memory, (BYTE*)block - BLOCK_PREFIX, sizeof memory);
    return memory;
}

/* Grows a block to size bytes; the block may move. Null (the block freed) when that fails. */
static BITMAPINFOHEADER* GrowDibBlock(BITMAPINFOHEADER* block, DWORD size)
{
    HGLOBAL memory = DibBlockHandle(block);
    GlobalUnlock(memory);
    HGLOBAL grown = GlobalReAlloc(memory, BLOCK_PREFIX + size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) {
        GlobalFree(memory);
        return 0;
    }
    /* The block may come back under another handle; the prefix keeps the one to free. */
    BYTE* base = (BYTE*)GlobalLock(grown);
    memcpy(base, &grown, sizeof grown);
    return (BITMAPINFOHEADER*)(base + BLOCK_PREFIX);
}

void FreeDibBlock(BITMAPINFOHEADER* block)
{
    if (!block)
        return;
    HGLOBAL memory = DibBlockHandle(block);
    GlobalUnlock(memory);
    GlobalFree(memory);
}

/* ---- Picture files ---- */

/* A header whose pixels the GDI can turn into a bitmap without reading past them: the depths and
 * encodings the menu's pictures use, sides inside 16-bit coordinates. */
static int PictureHeaderUsable(const BITMAPINFOHEADER* header)
{
    WORD bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return 0;
    if (header->biWidth <= 0 || header->biWidth > MAX_PICTURE_SIDE)
        return 0;
    if (header->biHeight == 0 || header->biHeight > MAX_PICTURE_SIDE || header->biHeight < -MAX_PICTURE_SIDE)
        return 0;
    switch (header->biCompression) {
    case BI_RGB:
        return 1;
    case BI_RLE8:
        return bits == 8 && header->biHeight > 0;
    case BI_RLE4:
        return bits == 4 && header->biHeight > 0;
    default:
        return 0;
    }
}

/* Bytes of uncompressed pixel rows: each row rounded up to whole 32-bit words. With both sides at
 * most 32,767 and at most 24 bits a pixel the product stays below 2^32. */
static DWORD PixelBytes(const BITMAPINFOHEADER* header)
{
    LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    return ((DWORD)header->biWidth * header->biBitCount + 31) / 32 * 4 * (DWORD)height;
}

BITMAPINFOHEADER* ReadDibHeader(HFILE file, DWORD* colourSize)
{
    BYTE raw[INFO_HEADER_SIZE];
    BITMAPINFOHEADER header;

    *colourSize = 0;
    if (file == HFILE_ERROR)
        return 0;
    LONG start = _llseek(file, 0, 1);
    if (start < 0)
        return 0;
    if (_lread(file, raw, FILE_HEADER_SIZE) != FILE_HEADER_SIZE)
        return 0;
    DWORD pixelOffset = 0;
    WORD signature = (WORD)(raw[0] | raw[1] << 8);
    if (signature == BMP_SIGNATURE) {
        memcpy(&pixelOffset, raw + 10, sizeof pixelOffset);
    } else if (_llseek(file, start, 0) != start) {
        return 0;
    }
    if (_lread(file, raw, INFO_HEADER_SIZE) != INFO_HEADER_SIZE)
        return 0;
    memcpy(&header, raw, sizeof header);
    DWORD n = FileHeaderColorCount(&header);
    int core = 0;
    if ((header.biSize & 0xFFFF) == CORE_HEADER_SIZE) {
        BITMAPCOREHEADER coreHeader;
        memcpy(&coreHeader, raw, sizeof coreHeader);
        memset(&header, 0, sizeof header);
        header.biSize = INFO_HEADER_SIZE;
        header.biWidth = (short)coreHeader.bcWidth;
        header.biHeight = (short)coreHeader.bcHeight;
        header.biPlanes = coreHeader.bcPlanes;
        header.biBitCount = coreHeader.bcBitCount;
        header.biClrUsed = n;
        header.biClrImportant = n;
        core = 1;
        if (_llseek(file, -(INFO_HEADER_SIZE - CORE_HEADER_SIZE), 1) < 0)
            return 0;
    } else if (header.biSize != INFO_HEADER_SIZE) {
        return 0;
    }
    /* A colour table larger than its depth can index (its count may not even fit the 16-bit count),
     * or a header GDI cannot decode safely, is refused before any size is computed from it. */
    if (header.biClrUsed > MAX_COLOUR_ENTRIES ||
        (header.biBitCount <= 8 && header.biClrUsed > (1UL << header.biBitCount)) || !PictureHeaderUsable(&header))
        return 0;
    if (header.biSizeImage == 0) {
        if (header.biCompression != BI_RGB)
            return 0;   /* a run-length picture must say how long its stream is */
        DWORD bytes = PixelBytes(&header);
        if (bytes > MAX_PICTURE_BYTES)
            return 0;
        header.biSizeImage = bytes;
    }
    if (header.biClrUsed == 0)
        header.biClrUsed = FileHeaderColorCount(&header);

    /* A colour table behind a true-colour header is passed over, not kept: BitmapFromDib finds the
     * pixels of such a picture right behind its header (ColorEntryCount 0). */
    DWORD passedOver = 0;
    if (header.biBitCount > 8) {
        passedOver = n;
        n = 0;
    }

    BITMAPINFOHEADER* block = AllocDibBlock(INFO_HEADER_SIZE + 4 * n);
    if (!block)
        return 0;
    memcpy(block, &header, sizeof header);
    if (n != 0) {
        BYTE* colours = (BYTE*)block + INFO_HEADER_SIZE;
        if (core) {
            if (_lread(file, colours, (UINT)(3 * n)) != 3 * n) {
                FreeDibBlock(block);
                return 0;
            }
            for (DWORD i = n; i-- > 0;) {
                BYTE blue = colours[3 * i], green = colours[3 * i + 1], red = colours[3 * i + 2];
                colours[4 * i] = blue;
                colours[4 * i + 1] = green;
                colours[4 * i + 2] = red;
                colours[4 * i + 3] = 0;
            }
        } else if (_lread(file, colours, (UINT)(4 * n)) != 4 * n) {
            FreeDibBlock(block);
            return 0;
        }
        *colourSize = 4 * n;
    }
    if (passedOver != 0 && _llseek(file, (LONG)(4 * passedOver), 1) < 0) {
        FreeDibBlock(block);
        return 0;
    }
    if (pixelOffset != 0) {
        if (pixelOffset > (DWORD)0x7FFFFFFF - (DWORD)start ||
            _llseek(file, start + (LONG)pixelOffset, 0) != start + (LONG)pixelOffset) {
            FreeDibBlock(block);
            *colourSize = 0;
            return 0;
        }
    }
    return block;
}

BITMAPINFOHEADER* ReadDibFile(LPCSTR path)
{
    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR)
        return 0;
    DWORD colourSize;
    BITMAPINFOHEADER* block = ReadDibHeader(file, &colourSize);
    if (!block) {
        _lclose(file);
        return 0;
    }
    DWORD pixelSize = block->biSizeImage;
    DWORD headSize = INFO_HEADER_SIZE + colourSize;
    /* Checked against the limit before adding, so the sum cannot wrap. */
    if (pixelSize > MAX_PICTURE_BYTES || headSize + pixelSize > MAX_PICTURE_BYTES ||
        (block->biCompression == BI_RGB && pixelSize < PixelBytes(block))) {
        FreeDibBlock(block);
        _lclose(file);
        return 0;
    }
    block = GrowDibBlock(block, headSize + pixelSize);
    if (!block) {
        _lclose(file);
        return 0;
    }
    BYTE* pixels = (BYTE*)block + headSize;
    if (_lread(file, pixels, (UINT)pixelSize) != pixelSize) {
        FreeDibBlock(block);
        _lclose(file);
        return 0;
    }
    _lclose(file);
    return block;
}

HBITMAP BitmapFromDibFile(LPCSTR path, HDC dc)
{
    if (!path || !path[0] || !dc)
        return 0;
    BITMAPINFOHEADER* block = ReadDibFile(path);
    if (!block)
        return 0;
    HBITMAP bitmap = BitmapFromDib(block, dc);
    FreeDibBlock(block);
    return bitmap;
}

/* ---- Drawing ---- */

static HBITMAP LoadPicture(WORD id, LPCSTR path, HDC dc)
{
    if (id != 0)
        return BitmapFromResource(menuInstance, id, dc);
    return BitmapFromDibFile(path, dc);
}

void DrawPicture(HDC dc, WORD pictureId, LPCSTR picturePath, int useMask, WORD maskId, LPCSTR maskPath, int x, int y)
{
    if (menuPalette) {
        SelectPalette(dc, menuPalette, FALSE);
        RealizePalette(dc);
    }
    HBITMAP picture = LoadPicture(pictureId, picturePath, dc);
    if (!picture)
        return;
    BITMAP info;
    GetObject(picture, sizeof info, &info);
    int w = info.bmWidth, h = info.bmHeight;

    HDC memory = CreateCompatibleDC(dc);
    SaveDC(memory);
    if (useMask) {
        HBITMAP mask = LoadPicture(maskId, maskPath, dc);
        if (mask) {
            SelectObject(memory, mask);
            HGDIOBJ own = SelectObject(dc, picture);
            BitBlt(dc, 0, 0, w, h, memory, 0, 0, ROP_AND_NOT_SOURCE);
            SelectObject(dc, own);
            BitBlt(dc, x, y, w, h, memory, 0, 0, SRCAND);
            SelectObject(memory, picture);
            BitBlt(dc, x, y, w, h, memory, 0, 0, SRCPAINT);
            DeleteObject(mask);   /* no longer selected: the picture took its place */
        }
    } else {
        SelectObject(memory, picture);
        BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
    }
    RestoreDC(memory, -1);
    DeleteDC(memory);
    DeleteObject(picture);
}

void LoadMenuPalette(void)
{
    menuPalette = PaletteFromBitmapResource(menuInstance, PICTURE_PALETTE_SOURCE);
}

void FreeMenuPalette(void)
{
    if (menuPalette) {
        DeleteObject(menuPalette);
        menuPalette = 0;
    }
}

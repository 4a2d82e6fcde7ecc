#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// Writes an 8-bit indexed picture (QImage::Format_Indexed8) to out as a PNG
// with a palette, at the smallest bit depth its colour table allows (1, 2, 4
// or 8 bits a pixel: a map's few colours take 4). The rows are cut into
// parts that the processor's cores compress at once, each with zlib at level
// (0 to 9, or -1 for zlib's default); each part but the last ends on a sync
// flush, so that the parts joined make one zlib stream, whose checksum is
// combined from theirs. Parts are written in order as they are done, so the
// file is never held whole. False, with error set, when out refuses the
// bytes or memory runs out; what out holds then is of no use.
bool WriteIndexedPng(const QImage& picture, QIODevice& out, int level, QString* error);

// The bits a pixel takes in the PNG of a picture of that many colours.
int PngBitDepth(int colours);

#ifndef VARNEL_SYNCTHUMBNAIL_H
#define VARNEL_SYNCTHUMBNAIL_H

#include "patternsearch.h"
#include "raster.h"
#include "syncwords.h"

#include <QImage>
#include <QSize>

// A small picture of the rows at a sync word's matches over the first
// frames of `input`, whose samples are `samples`: one pixel a sample, a row
// a frame, so that a good word shows its frames lined up. Null when the
// search fails.
QImage syncWordThumbnail(const SearchInput &input, const quint8 *samples, const SyncWord &word,
                         const ColorLookup &colors, QSize size);

#endif // VARNEL_SYNCTHUMBNAIL_H

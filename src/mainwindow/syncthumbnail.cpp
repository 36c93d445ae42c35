#include "syncthumbnail.h"
#include "matchmarks.h"
#include "matchrowsraster.h"

#include <algorithm>
#include <cmath>

QImage syncWordThumbnail(const SearchInput &input, const quint8 *samples, const SyncWord &word,
                         const ColorLookup &colors, QSize size)
{
    // Only the first frames show: search as far as they reach, with room
    // for irregular gaps and the lead before the first match.
    const double frame = std::max(word.medianGap + 2 * word.gapSpread, 1.0);
    SearchInput head = input;
    head.sampleCount = std::min<qint64>(input.sampleCount, qint64(frame * (size.height() + 4)) + size.width());
    SearchResult found = searchFile(head, word.bits, {}, word.errors);
    if (found.status != SearchStatus::Complete)
        return {};
    const auto matches = std::make_shared<const MatchSet>(std::move(found.matches));
    const std::vector<qint64> starts = matchStartSamples(*matches, word.bits.size(), input.bitsPerSample);
    // No continuations: each row is one frame, cut at the picture's edge.
    const MatchRows rows(starts, head.sampleCount, std::max<qint64>(head.sampleCount, 1));
    QImage image(size, QImage::Format_ARGB32);
    MatchRowsInput in;
    in.samples = samples;
    in.rows = &rows;
    in.pointSize = 1;
    in.colors = &colors;
    // The word itself in the mark colours, as the view marks it.
    const MatchMarks marks(matches, word.bits.size(), input.bitsPerSample);
    in.marks = &marks;
    // The rows from the first match on: the lead before it is no frame.
    in.offsetY = starts.empty() || head.sampleCount == 0 ? 0 : rows.cellOf(starts.front()).row;
    renderMatchRows(in, image.bits(), image.bytesPerLine(), image.width(), image.height());
    return image;
}

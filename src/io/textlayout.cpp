/*
 * Copies a codec's converter state into a plain value and back, so decoding can resume at a
 * checkpoint.
 */
#include "textlayout.h"

DecoderState DecoderState::save(const QTextCodec::ConverterState &state)
{
    DecoderState saved;
    saved.flags = int(state.flags);
    saved.remainingChars = state.remainingChars;
    for (int i = 0; i < 3; ++i)
        saved.data[i] = state.state_data[i];
    return saved;
}

void DecoderState::restore(QTextCodec::ConverterState &state) const
{
    state.flags = QTextCodec::ConversionFlags(flags);
    state.remainingChars = remainingChars;
    // The count of invalid characters is not saved, so it restarts at zero.
    state.invalidChars = 0;
    for (int i = 0; i < 3; ++i)
        state.state_data[i] = data[i];
}

#ifndef VARNEL_UARTDECODE_H
#define VARNEL_UARTDECODE_H

#include "bitrun.h"
#include "decodebits.h"

#include <vector>

// The asynchronous characters of `in` after those held in `state`: each
// start bit (the first 0 after idle 1s) begins a character whose data bits
// go out most significant first, and what is left short of a character is
// held for the next call.
void decodeUart(const DecodeStep &step, DecodeState &state, const BitInput &in, BitOutput &out,
                std::vector<DecodeError> &errors);

#endif // VARNEL_UARTDECODE_H

// The drawing session of one pass of the menu: the iteration question and
// its refusals, then the length and speed questions, the window, the
// drawing with its progress line and Ctrl+C, and the closing keys.
#pragma once

// Asks for the iteration count into `it` and prepares `slowo` from `zbior`
// and the rules; a count whose word is too large is refused, saying why, and
// asked again.
void iteracje();

// Asks for the segment length and the speed, opens the window, draws `slowo`
// and waits for the closing keys. Escape, or end of input, at the console key
// throws Koniec{0}. When the window cannot be opened, says why at the next
// menu and returns.
void rysuj();

// Console questions: a prompt written without a line end, then one value
// read from standard input.
#pragma once

#include <string>

// Thrown to end the program from wherever the dialogue is; main catches it.
struct Koniec {
    int status;
};

// Each question writes `pytanie`, then reads one value. An answer that cannot
// be read as the asked type (or a number followed at once by other
// characters, such as "3.5" for a whole number) has the rest of its line
// discarded and the question is asked again. Anything after the answer on the
// same line stays for the next question. Lines may end in LF, CR or CR LF.
// End of input throws Koniec{0}; a failed read (standard input closed, a
// directory) says so on standard error and throws Koniec{1}. Memory running
// out while an answer is read throws std::bad_alloc, the rest of its line
// discarded.
int zapytaj_int(const char* pytanie);
float zapytaj_float(const char* pytanie);   // finite values only
char zapytaj_znak(const char* pytanie);     // one non-blank character
std::string zapytaj_slowo(const char* pytanie);  // one whitespace-delimited word

// The end of input, where the dialogue meets it: throws Koniec{0}, or
// Koniec{1} after saying so when standard input failed instead of ending.
[[noreturn]] void koniec_wejscia();

// Writes a text to standard output at once. When standard output fails
// (a full disk, closed), says so on standard error and throws Koniec{1}.
void napisz(const char* tekst);
// Writes `tekst`, `szczegol` and a line end to standard error as one write.
void napisz_blad(const char* tekst, const char* szczegol);

// A message kept for the next menu (the menu clears the console first).
void zapamietaj_komunikat(const std::string& tekst);
void pokaz_komunikat();

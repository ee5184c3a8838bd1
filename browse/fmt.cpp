// fmt.cpp - normalised titles and truncated or wrapped node names.
#include "browse/fmt.h"

#include "runtime/str.h"

// Works in place with a write pointer that never passes the read pointer, since each character
// read writes at most one. A newline turns into a blank before the check, so "a \n b" becomes "a
// b". A null text comes back as null.
char *fmtNormalise(char *text) {
  if (!text) return text;
  char *out = text;
  for (const char *p = text; *p; ++p) {
    char c = *p == '\n' ? ' ' : *p;
    // A blank is dropped only when the last written character is already a blank. The check out >
    // text keeps the first character from reading before the buffer, so one leading blank
    // survives.
    if (c == ' ' && out > text && out[-1] == ' ') continue;
    *out++ = c;
  }
  *out = '\0';
  return text;
}

// Builds the result in a new string and swaps it in, so the caller's string is changed and the
// same reference is returned.
std::string &fmtNormalise(std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  text.swap(out);
  return text;
}

// Worked case: n 5, tolerance 3, wrapChars " ", line "ab cdefgh". Looking back from index 4 finds
// the blank at 2, so the first piece is "ab ". The rest "cdefgh" has no blank among its 3
// characters checked, so it is cut hard to "cdefg". Then "h" is left over. The result is "ab
// \ncdefg\nh", with the wrap character kept at the end of its piece.
static void fmt_wrapLine(const std::string &line, size_t n, size_t tolerance, const char *wrapChars,
                         std::string *out) {
  size_t start = 0;
  while (line.size() - start > n) {
    size_t cut = 0;  // length of the piece
    // From the n-th character backwards, at most tolerance characters, never the first.
    for (size_t looked = 0, i = start + n - 1; looked < tolerance && i > start; ++looked, --i) {
      if (strHasChar(static_cast<unsigned char>(line[i]), wrapChars)) {
        cut = i - start + 1;
        break;
      }
    }
    if (cut == 0) cut = n;
    out->append(line, start, cut);
    *out += '\n';
    start += cut;
  }
  // The remainder is at most n characters and gets no newline, so the next line's separator comes
  // from fmtName.
  out->append(line, start, std::string::npos);
}

std::string fmtName(const std::string &text, int policy, int length, int tolerance,
                    const char *wrapChars) {
  // The test is on the whole text, newlines included, so a text that fits in length comes back
  // untouched even if it has several lines.
  if (length <= 0 || text.size() <= static_cast<size_t>(length)) return text;
  if (policy != FMT_WRAP && policy != FMT_TRUNCATE) return text;
  size_t n = static_cast<size_t>(length);
  // A negative tolerance is treated as 0, which means hard cuts at n characters.
  size_t slack = tolerance > 0 ? static_cast<size_t>(tolerance) : 0;
  std::string out;
  size_t start = 0;
  // When the text ends in a newline, the last round sees start == size and an empty line, so the
  // trailing newline is kept.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    bool hasNewline = end != std::string::npos;
    if (!hasNewline) end = text.size();
    std::string line = text.substr(start, end - start);
    if (policy == FMT_TRUNCATE) out += line.substr(0, n);
    else fmt_wrapLine(line, n, slack, wrapChars, &out);
    if (!hasNewline) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

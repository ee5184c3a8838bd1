// config.cpp - scanner and recursive-descent parser of view configuration files.
#include "browse/config.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "browse/option.h"
#include "browse/prop.h"
#include "browse/view.h"
#include "runtime/debug.h"
#include "runtime/fil.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/whole.h"

namespace {

// Token kinds. The parser only compares them by name; config_traceName gives the printed form of
// each.
enum {
  TOK_EOF = 0,
  TOK_COLON = 1,
  TOK_COMMA = 2,
  TOK_EQUALS = 4,
  TOK_IDENT = 5,
  TOK_LBRACE = 6,
  TOK_LPAREN = 7,
  TOK_LBRACKET = 8,
  TOK_OPTION = 9,
  TOK_RBRACE = 10,
  TOK_RPAREN = 11,
  TOK_RBRACKET = 12,
  TOK_SEMICOLON = 13,
  TOK_STRING = 14,
  TOK_SUBVIEW = 15,
  TOK_VIEW = 16,
};

// A scanned token: its kind, its exact source text (string tokens keep their quotes) and the line
// on which it starts.
struct Token {
  int kind = TOK_EOF;
  std::string text;
  int line = 0;
};

// Parser state, valid during one configAnalyze.
struct ConfigState {
  // Used only in error messages.
  std::string path;
  // The whole file with line ends already normalised by config_read, so the scanner counts only
  // '\n'.
  std::string source;
  size_t pos = 0;
  int line = 1;
  // current and lookahead form a two-token window. hasCurrent and hasLookahead say which slot is
  // filled, and a slot is scanned only when it is read while empty.
  Token current;
  Token lookahead;
  bool hasCurrent = false;
  bool hasLookahead = false;
  // Where propDefine puts definitions: null at top level, the view inside a VIEW body, the subview
  // inside a SUBVIEW body.
  ViewConfig *configuration = nullptr;  // none at top level
  // Owned here: config_option destroys the old value before storing a new one. Option rules drop
  // it when they end, and configAnalyze destroys what is left after the parse.
  OptionValue *optionValue = nullptr;   // condition of the innermost OPTION
  // Set by the first error. Later errors then return false without overwriting its message.
  bool failed = false;
  int depth = 0;  // rules entered, for the trace
};

// Bound by configInit to the "config"/"pars" debug flag. When it is set, rule entries and exits
// are printed.
int config_trace = 0;
ConfigState *config_state = nullptr;
// Options declared at top level. Each VIEW receives optionListDuplicate of this list as it stands
// when the view begins.
OptionList *config_options = nullptr;  // the top-level option list
// The text behind the pointer configAnalyze hands out; the next error overwrites it.
std::string config_error;

const char *config_traceName(int kind) {
  switch (kind) {
    case TOK_EOF: return "EOF";
    case TOK_COLON: return "`:'";
    case TOK_COMMA: return "`,'";
    case TOK_EQUALS: return "`='";
    case TOK_IDENT: return "<Identifier>";
    case TOK_LBRACE: return "`{'";
    case TOK_LPAREN: return "'('";
    case TOK_LBRACKET: return "`['";
    case TOK_OPTION: return "OPTION";
    case TOK_RBRACE: return "`}'";
    case TOK_RPAREN: return "')'";
    case TOK_RBRACKET: return "`]'";
    case TOK_SEMICOLON: return "`;'";
    case TOK_STRING: return "<String>";
    case TOK_SUBVIEW: return "SUBVIEW";
    case TOK_VIEW: return "VIEW";
    default: return "";
  }
}

// Ends a word: blanks, the quote, the comment sign, every punctuation character and NUL. So "a#b"
// scans as the word a followed by a comment.
bool config_isWordEnd(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '"':
    case '#':
    case '(':
    case ')':
    case ',':
    case ':':
    case ';':
    case '=':
    case '[':
    case ']':
    case '{':
    case '}':
    case '\0':
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Scanner ----

static Token config_scan(ConfigState *s) {
  const std::string &src = s->source;
  // Skips blanks and '#' comments, counting each newline. A comment stops before its newline, so
  // the next pass counts it.
  for (;;) {
    if (s->pos >= src.size()) break;
    char c = src[s->pos];
    if (c == ' ' || c == '\t') {
      ++s->pos;
    } else if (c == '\n') {
      ++s->pos;
      ++s->line;
    } else if (c == '#') {
      while (s->pos < src.size() && src[s->pos] != '\n') ++s->pos;
    } else {
      break;
    }
  }
  Token token;
  // The line is taken after skipping, so it is the line on which the token starts.
  token.line = s->line;
  if (s->pos >= src.size()) {
    // At the end every call returns EOF again, since pos stays at the end.
    token.kind = TOK_EOF;
    token.text = "EOF";
    return token;
  }
  char c = src[s->pos];
  if (c == '"') {
    // No escapes; newlines inside a string are kept and not counted.
    size_t end = src.find('"', s->pos + 1);
    // An unterminated string runs to the end of the file and gets a closing quote appended, so
    // config_stringValue still strips one character at each end. Source "abc with no closing quote
    // gives the value abc.
    if (end == std::string::npos) {
      token.text = src.substr(s->pos) + "\"";
      s->pos = src.size();
    } else {
      token.text = src.substr(s->pos, end + 1 - s->pos);
      s->pos = end + 1;
    }
    token.kind = TOK_STRING;
    return token;
  }
  static const struct {
    char c;
    int kind;
  } punctuation[] = {{':', TOK_COLON}, {',', TOK_COMMA}, {'=', TOK_EQUALS}, {'{', TOK_LBRACE}, {'}', TOK_RBRACE}, {'(', TOK_LPAREN}, {')', TOK_RPAREN}, {'[', TOK_LBRACKET}, {']', TOK_RBRACKET}, {';', TOK_SEMICOLON}};
  for (const auto &p : punctuation) {
    if (c == p.c) {
      token.kind = p.kind;
      token.text = std::string(1, c);
      ++s->pos;
      return token;
    }
  }
  // Anything else is a word up to the next word end. Keywords match without regard to case, so
  // "view" and "View" both scan as TOK_VIEW.
  size_t start = s->pos;
  while (s->pos < src.size() && !config_isWordEnd(src[s->pos])) ++s->pos;
  token.text = src.substr(start, s->pos - start);
  if (strICmp(token.text.c_str(), "OPTION") == 0) token.kind = TOK_OPTION;
  else if (strICmp(token.text.c_str(), "SUBVIEW") == 0) token.kind = TOK_SUBVIEW;
  else if (strICmp(token.text.c_str(), "VIEW") == 0) token.kind = TOK_VIEW;
  else token.kind = TOK_IDENT;
  return token;
}

static Token &config_cur(ConfigState *s) {
  // A peeked lookahead is taken before scanning anew, so tokens keep source order.
  if (!s->hasCurrent) {
    if (s->hasLookahead) {
      s->current = s->lookahead;
      s->hasLookahead = false;
    } else {
      s->current = config_scan(s);
    }
    s->hasCurrent = true;
  }
  return s->current;
}

static Token &config_peek(ConfigState *s) {
  // The current slot is filled first, or the token scanned here would be taken as lookahead of a
  // current that has not yet been scanned.
  config_cur(s);
  if (!s->hasLookahead) {
    s->lookahead = config_scan(s);
    s->hasLookahead = true;
  }
  return s->lookahead;
}

static void config_advance(ConfigState *s) {
  // Reading before clearing makes sure a token is really consumed, even if none had been read yet.
  config_cur(s);
  s->hasCurrent = false;
}

static int config_kind(ConfigState *s) { return config_cur(s).kind; }

// ---- Errors and trace ----

static bool config_syntaxError(ConfigState *s) {
  if (s->failed) return false;
  Token &token = config_cur(s);
  char line[32];
  // The line reported is the offending token's, not the scanner's, which may already be past a
  // peeked token.
  snprintf(line, sizeof line, "%d", token.line);
  config_error = "Syntax Error in config file '" + s->path + "' at line " + line + " at token '" +
                 token.text + "'";
  s->failed = true;
  s->hasCurrent = s->hasLookahead = false;
  return false;
}

// Like config_syntaxError but with the caller's detail on a new line; used for unknown view kinds.
static bool config_detailError(ConfigState *s, const std::string &detail) {
  if (s->failed) return false;
  char line[32];
  snprintf(line, sizeof line, "%d", config_cur(s).line);
  config_error = "Error in config file '" + s->path + "' at line " + line + "\n" + detail;
  s->failed = true;
  s->hasCurrent = s->hasLookahead = false;
  return false;
}

static void config_enter(ConfigState *s, const char *rule) {
  if (config_trace) {
    printf("%4d  ", s->line);
    for (int i = 0; i < s->depth; ++i) printf("|  ");
    printf("%s", rule);
    // At the very start nothing has been scanned, and no token is shown, so tracing scans nothing
    // early.
    if (s->hasCurrent || s->pos > 0) {
      Token &token = config_cur(s);
      if (token.kind == TOK_IDENT || token.kind == TOK_STRING) printf("  `%s'", token.text.c_str());
      else printf("  %s", config_traceName(token.kind));
    }
    printf("\n");
  }
  // depth is counted even without the trace, so config_leave's decrement stays balanced.
  ++s->depth;
}

// Returns ok unchanged, so every rule can end with return config_leave(s, result); failing exits
// are drawn with "|##".
static bool config_leave(ConfigState *s, bool ok) {
  --s->depth;
  if (config_trace) {
    printf("%4d  ", s->line);
    for (int i = 0; i < s->depth; ++i) printf(ok ? "|  " : "|##");
    printf("+\n");
  }
  return ok;
}

// Consumes one token of the given kind, or records a syntax error at the current token.
static bool config_expect(ConfigState *s, int kind) {
  if (config_kind(s) != kind) return config_syntaxError(s);
  config_advance(s);
  return true;
}

// The value of a string token: its text without the first and the last character.
static std::string config_stringValue(const Token &token) {
  // The token "x", quotes included, gives x; a text shorter than two characters gives "".
  if (token.text.size() < 2) return std::string();
  return token.text.substr(1, token.text.size() - 2);
}

// ---- Grammar ----

static bool config_elementList(ConfigState *s, LsList **elements);

static bool config_element(ConfigState *s, LsList **element) {
  config_enter(s, "Element");
  LsList *items = lsNew();
  *element = items;
  int kind = config_kind(s);
  if (kind != TOK_IDENT && kind != TOK_STRING && kind != TOK_LPAREN) {
    config_syntaxError(s);
    return config_leave(s, false);
  }
  for (;;) {
    kind = config_kind(s);
    // A string item holds its text without quotes; a word holds its text as written.
    if (kind == TOK_IDENT || kind == TOK_STRING) {
      PropItem *item = static_cast<PropItem *>(memCalloc(sizeof(PropItem), "config_element"));
      std::string word = kind == TOK_STRING ? config_stringValue(config_cur(s)) : config_cur(s).text;
      item->word = memStr(word.c_str(), "config_element");
      lsAdd(items, LS_LAST, item);
      config_advance(s);
    } else if (kind == TOK_LPAREN) {
      config_advance(s);
      LsList *nested = nullptr;
      bool ok = config_elementList(s, &nested);
      PropItem *item = static_cast<PropItem *>(memCalloc(sizeof(PropItem), "config_element"));
      item->nested = nested;
      // The nested item is added before the checks, so a failure still leaves the nested list
      // inside items for the caller to free.
      lsAdd(items, LS_LAST, item);
      if (!ok || !config_expect(s, TOK_RPAREN)) return config_leave(s, false);
    } else {
      break;
    }
  }
  return config_leave(s, true);
}

static bool config_elementList(ConfigState *s, LsList **elements) {
  config_enter(s, "ElementList");
  LsList *list = lsNew();
  *elements = list;
  for (;;) {
    LsList *element = nullptr;
    bool ok = config_element(s, &element);
    // Each element is added even on failure, for the same reason. For example, "a b, (c, d) e"
    // gives two elements: [a, b] and [(list [c], [d]), e].
    lsAdd(list, LS_LAST, element);
    if (!ok) return config_leave(s, false);
    if (config_kind(s) != TOK_COMMA) break;
    config_advance(s);
  }
  return config_leave(s, true);
}

// key ':' list ['=' list] ';'. On any failure the lists made so far are destroyed here.
static bool config_defn(ConfigState *s) {
  config_enter(s, "Defn");
  if (config_kind(s) != TOK_IDENT) {
    config_syntaxError(s);
    return config_leave(s, false);
  }
  std::string key = config_cur(s).text;
  config_advance(s);
  if (!config_expect(s, TOK_COLON)) return config_leave(s, false);
  LsList *first = nullptr;
  if (!config_elementList(s, &first)) {
    propElementListDestroy(first);
    return config_leave(s, false);
  }
  LsList *selector = nullptr;
  LsList *values = first;
  if (config_kind(s) == TOK_EQUALS) {
    config_advance(s);
    // With '=', the first list becomes the selector and the second the values; without it, the
    // single list is the values and the selector is null.
    selector = first;
    values = nullptr;
    if (!config_elementList(s, &values)) {
      propElementListDestroy(selector);
      propElementListDestroy(values);
      return config_leave(s, false);
    }
  }
  if (config_kind(s) != TOK_SEMICOLON) {
    propElementListDestroy(selector);
    propElementListDestroy(values);
    config_syntaxError(s);
    return config_leave(s, false);
  }
  config_advance(s);
  // Definitions inside an OPTION body get that option's condition; elsewhere optionValue is null.
  propDefine(s->configuration, key.c_str(), values, selector, s->optionValue);
  return config_leave(s, true);
}

// OPTION string ['[' {identifier [',']} ']'] ['=' string], declared in list.
static bool config_option(ConfigState *s, OptionList *list) {
  config_enter(s, "Option");
  if (!config_expect(s, TOK_OPTION)) return config_leave(s, false);
  if (config_kind(s) != TOK_STRING) {
    config_syntaxError(s);
    return config_leave(s, false);
  }
  std::string name = config_stringValue(config_cur(s));
  config_advance(s);
  LsList *modifiers = lsNew();
  if (config_kind(s) == TOK_LBRACKET) {
    config_advance(s);
    while (config_kind(s) == TOK_IDENT) {
      lsAdd(modifiers, LS_LAST, memStr(config_cur(s).text.c_str(), "config_option"));
      config_advance(s);
      // Commas between modifiers are optional: "[a b, c]" gives a, b, c.
      if (config_kind(s) == TOK_COMMA) config_advance(s);
    }
    // Inside the brackets, any token that is neither an identifier nor ']' is an error, and the
    // modifiers collected are freed.
    if (config_kind(s) != TOK_RBRACKET) {
      lsCBDestroy(modifiers, lsCBFree);
      config_syntaxError(s);
      return config_leave(s, false);
    }
    config_advance(s);
  }
  char *value = nullptr;
  if (config_kind(s) == TOK_EQUALS) {
    config_advance(s);
    if (config_kind(s) != TOK_STRING) {
      lsCBDestroy(modifiers, lsCBFree);
      config_syntaxError(s);
      return config_leave(s, false);
    }
    value = memStr(config_stringValue(config_cur(s)).c_str(), "config_option");
    config_advance(s);
  }
  // The previous condition is destroyed and replaced by the one optionListAdd returns, which
  // governs the definitions in this option's body.
  optionValueDestroy(s->optionValue);
  s->optionValue = optionListAdd(list, memStr(name.c_str(), "config_option"), value, modifiers);
  return config_leave(s, true);
}

// The closing of a braced body: '}' [';'].
static bool config_close(ConfigState *s) {
  // '}' with an optional ';' after it.
  if (!config_expect(s, TOK_RBRACE)) return false;
  if (config_kind(s) == TOK_SEMICOLON) config_advance(s);
  return true;
}

// A top-level OPTION, declared in config_options. It either ends with ';' or has a braced body of
// definitions.
static bool config_lineOption(ConfigState *s) {
  config_enter(s, "LineOption");
  bool ok = config_option(s, config_options);
  if (ok) {
    if (config_kind(s) == TOK_SEMICOLON) {
      config_advance(s);
    } else if (config_kind(s) == TOK_LBRACE) {
      config_advance(s);
      while (ok && config_kind(s) == TOK_IDENT) ok = config_defn(s);
      ok = ok && config_close(s);
    } else {
      ok = config_syntaxError(s);
    }
  }
  // The condition is dropped on success and on failure alike, so later definitions are
  // unconditional again.
  optionValueDestroy(s->optionValue);
  s->optionValue = nullptr;
  return config_leave(s, ok);
}

static bool config_subview(ConfigState *s) {
  config_enter(s, "Subview");
  if (!config_expect(s, TOK_SUBVIEW)) return config_leave(s, false);
  std::string name;
  bool named = false;
  if (config_kind(s) == TOK_IDENT) {
    name = config_cur(s).text;
    named = true;
    config_advance(s);
  }
  if (!config_expect(s, TOK_LBRACE)) return config_leave(s, false);
  OptionValue *condition = nullptr;
  // The subview keeps its own duplicate of the condition, because s->optionValue is destroyed when
  // the enclosing option ends.
  optionValueDuplicate(s->optionValue, &condition);
  ViewConfig *parent = s->configuration;
  ViewConfig *subview = nullptr;
  // Subviews are given kind 0 and no option list; the name is null when none was written.
  viewConfigAdd(parent, 0, named ? name.c_str() : nullptr, nullptr, condition, &subview);
  s->configuration = subview;
  bool ok = true;
  while (ok && config_kind(s) == TOK_IDENT) ok = config_defn(s);
  ok = ok && config_close(s);
  // The parent is restored even on failure, so later view definitions are not put into the
  // subview.
  s->configuration = parent;
  return config_leave(s, ok);
}

static bool config_viewOption(ConfigState *s) {
  config_enter(s, "ViewOption");
  // Options inside a VIEW go to that view's own option list. Their body may hold definitions and
  // subviews, but not further options.
  OptionList *list = nullptr;
  viewConfigInfo(s->configuration, nullptr, &list);
  bool ok = config_option(s, list);
  if (ok) {
    if (config_kind(s) == TOK_SEMICOLON) {
      config_advance(s);
    } else if (config_kind(s) == TOK_LBRACE) {
      config_advance(s);
      while (ok) {
        int kind = config_kind(s);
        if (kind != TOK_IDENT && kind != TOK_SUBVIEW) break;
        // This wrapper only adds a trace level around the chosen rule.
        config_enter(s, "ViewOptionDefn");
        ok = config_leave(s, kind == TOK_IDENT ? config_defn(s) : config_subview(s));
      }
      ok = ok && config_close(s);
    } else {
      ok = config_syntaxError(s);
    }
  }
  optionValueDestroy(s->optionValue);
  s->optionValue = nullptr;
  return config_leave(s, ok);
}

static bool config_viewDefn(ConfigState *s) {
  config_enter(s, "ViewDefn");
  bool ok;
  switch (config_kind(s)) {
    case TOK_IDENT: ok = config_defn(s); break;
    case TOK_SUBVIEW: ok = config_subview(s); break;
    case TOK_OPTION: ok = config_viewOption(s); break;
    default: ok = config_syntaxError(s); break;
  }
  return config_leave(s, ok);
}

// <kind word> VIEW "name" { definitions, subviews, options } [;].
static bool config_view(ConfigState *s) {
  config_enter(s, "View");
  std::string word = config_cur(s).text;
  int kind = viewKindOfWord(word.c_str());
  // A word that viewKindOfWord does not know is reported by name: "foo VIEW" gives "Unknown view
  // kind 'foo'".
  if (kind == 0) {
    config_detailError(s, "Unknown view kind '" + word + "'");
    return config_leave(s, false);
  }
  config_advance(s);
  if (!config_expect(s, TOK_VIEW)) return config_leave(s, false);
  if (config_kind(s) != TOK_STRING) {
    config_syntaxError(s);
    return config_leave(s, false);
  }
  std::string name = config_stringValue(config_cur(s));
  config_advance(s);
  if (!config_expect(s, TOK_LBRACE)) return config_leave(s, false);
  OptionList *options = nullptr;
  optionListDuplicate(config_options, &options);
  ViewConfig *view = nullptr;
  viewConfigAdd(nullptr, kind, name.c_str(), options, nullptr, &view);
  s->configuration = view;
  bool ok = true;
  while (ok && config_kind(s) != TOK_RBRACE) ok = config_viewDefn(s);
  ok = ok && config_close(s);
  // Reset to null, so top-level definitions after the view are not attached to it.
  s->configuration = nullptr;
  return config_leave(s, ok);
}

static bool config_line(ConfigState *s) {
  config_enter(s, "Line");
  bool ok;
  switch (config_kind(s)) {
    case TOK_IDENT:
      // An identifier followed by ':' starts a definition; any other identifier starts a view, so
      // one token of lookahead decides.
      ok = config_peek(s).kind == TOK_COLON ? config_defn(s) : config_view(s);
      break;
    case TOK_OPTION:
      ok = config_lineOption(s);
      break;
    default:
      ok = config_syntaxError(s);
      break;
  }
  return config_leave(s, ok);
}

static bool config_begin(ConfigState *s) {
  config_enter(s, "Begin");
  bool ok = true;
  while (ok && config_kind(s) != TOK_EOF) ok = config_line(s);
  // Lines are read until EOF; the first failing line stops the parse.
  return config_leave(s, ok);
}

// ---- Module ----

void configInit(void) {
  debugFlag("config", "pars", DEBUG_TYPE_BOOL, &config_trace);
  filInit();
  lsInit();
}

void configFinish(void) {
  optionListDestroy(config_options);
  config_options = nullptr;
  filFinish();
  lsFinish();
}

// Reads the whole file with line ends normalised to "\n"; false when it cannot be read.
// Only a regular file: a FIFO named as the configuration must not hold the browser up, nor
// a device read as an empty configuration.
static bool config_read(const std::string &path, std::string *text) {
  std::string raw;
  // UINT64_MAX sets no size limit on the read.
  if (wholeReadFile(path.c_str(), &raw, UINT64_MAX, nullptr) != 0) return false;
  text->clear();
  text->reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // CR LF and a lone CR each become one '\n'. For example, "a\r\nb\rc" becomes "a\nb\nc".
    if (raw[i] == '\r') {
      *text += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      *text += raw[i];
    }
  }
  return true;
}

// Returns 0 on success and 1 on failure with *error set. A null file name returns 0 and does
// nothing.
int configAnalyze(const char *fileName, const char **error) {
  if (error) *error = nullptr;
  if (!fileName) return 0;
  std::string path;
  // An existing non-directory is used as given. Otherwise the name is looked up under
  // conf/varnlok/configs/ through kvrhomeFile, falling back to the relative path when that gives
  // null.
  if (filExists(fileName) && !filDirExists(fileName)) {
    path = fileName;
  } else {
    std::string relative = std::string("conf/varnlok/configs/") + fileName;
    char *home = kvrhomeFile(relative.c_str(), nullptr);
    path = home ? home : relative;
    memFree(home, "configAnalyze");
  }
  ConfigState state;
  state.path = path;
  // An unreadable file returns before anything is cleared, so the previous configuration stays in
  // place.
  if (filDirExists(path.c_str()) || !config_read(path, &state.source)) {
    config_error = "unable to open config file '" + path + "'";
    if (error) *error = config_error.c_str();
    return 1;
  }
  // Old contexts, views and top-level options are dropped only now. A later syntax error keeps
  // whatever was defined before it, since nothing here undoes it.
  propContextsClear();
  viewReset();
  optionListDestroy(config_options);
  config_options = optionListNew();

  config_state = &state;
  bool ok = config_begin(&state);
  config_state = nullptr;
  // A condition left behind by a parse that failed inside an option is destroyed here.
  optionValueDestroy(state.optionValue);
  state.optionValue = nullptr;
  if (!ok) {
    if (error) *error = config_error.c_str();
    return 1;
  }
  return 0;
}

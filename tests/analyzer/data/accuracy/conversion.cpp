// Covers conversion operators, declared or defined inline, whose names are types.
class wxString;

class Text {
public:
    operator bool() const;
    operator const char *() const;
    operator wxString() const;
};

class Chars {
public:
    operator std::string() const { return text(); }
};

class wxString;

class Text {
public:
    operator bool() const;
    operator const char *() const;
    operator wxString() const;
};

// Classes whose key is followed by an undefined macro word, beside final and noexcept.
class WXDLLIMPEXP_CORE Window {
public:
    int id;
};

class WXDLLIMPEXP_CORE Frame : public Window {
};

class Final final : public Window {
};

class Moved {
public:
    Moved(Moved &&other) noexcept(true);
};

class EXPORT(core) Widget : public Window {
};

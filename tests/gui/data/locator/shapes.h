// The small project of the locator's end-to-end tests.
class Shape {
public:
    int sides;
    int area();
};

int countShapes(int limit);

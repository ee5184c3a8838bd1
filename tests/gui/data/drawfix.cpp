// Classes with public and protected bases, a private member and friends; a call tree.
class Shape {
 public:
  virtual int area();
};

class Named {
 protected:
  int tag;
};

class Circle : public Shape, protected Named {
 public:
  int area();
  friend class Painter;
  friend int measure(Circle &c);

 private:
  int radius;
};

class Painter {
 public:
  void paint(Circle &c);
};

int Shape::area() { return 0; }
int Circle::area() { return radius * radius * 3; }
int measure(Circle &c) { return c.area(); }
void Painter::paint(Circle &c) { measure(c); }

int leaf() { return 1; }
int middle() { return leaf() + leaf(); }
int other() { return leaf(); }
int top() { return middle() + other(); }

int main() {
  Circle c;
  Painter p;
  p.paint(c);
  return top();
}

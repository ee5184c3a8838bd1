/* A small program whose declaration diagrams the browsing tests draw. */
#define LIMIT 10

struct point {
  int x;
  int y;
};

int total;

static int scale(int value, int factor)
{
  int product = value * factor;
  return product;
}

int sum(int a, int b)
{
  int partial = a;
  total = partial + b;
  if (total > LIMIT)
    total = LIMIT;
  return scale(total, 2);
}

int main(void)
{
  struct point origin = {0, 0};
  return sum(origin.x, 1) + sum(3, origin.y);
}

int attr_before; [[nodiscard int attr_f(); int attr_g(); class AttrX { int attr_m; }; int attr_after;
int [[gnu::unused]] attr_pos;
#define ATTR_OPEN [[nodiscard
ATTR_OPEN int attr_h();
int attr_last;
void attr_body(void) { [[likely int attr_x = 1; int attr_y = 2; }
int attr_end;

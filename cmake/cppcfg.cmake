# Writes the C++ view configuration OUT from the C one IN: the same views, with a first
# line of its own. Run at build time (cmake -DIN=... -DOUT=... -P cppcfg.cmake).
file(READ "${IN}" text)
string(FIND "${text}" "\n" first_end)
math(EXPR body_start "${first_end} + 1")
string(SUBSTRING "${text}" ${body_start} -1 body)
file(WRITE "${OUT}" "# cpp.cfg - views of C++ databases (the same views as c.cfg).\n${body}")

// util.cpp - a tidy helper of the second pen.
static void tidy()
{
}

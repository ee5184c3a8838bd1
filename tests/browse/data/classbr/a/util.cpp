// util.cpp - a tidy helper of the first pen.
static void tidy()
{
}

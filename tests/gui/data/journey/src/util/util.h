/*
 * Declares die and clampWidth behind an include guard.
 */
#ifndef UTIL_H
#define UTIL_H

void die(const char *why);
int clampWidth(int w);

#endif

/* Build configuration of the example inventory tool. */
#ifndef CONFIG_H
#define CONFIG_H

#define INV_VERSION "1.2"
#define INV_MAX_ITEMS 64
#define INV_DEBUG 0

#if INV_DEBUG
#define INV_TRACE(msg) inv_trace(__FILE__, __LINE__, msg)
#else
#define INV_TRACE(msg) ((void)0)
#endif

#define INV_MIN(a, b) ((a) < (b) ? (a) : (b))

#endif

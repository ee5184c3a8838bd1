/* Covers calls through a member and through a static object that hold function pointers. */
typedef long ssize_t;
typedef unsigned long size_t;

struct io {
    ssize_t (*read)(int fd, void *buffer, size_t n);
    int (*close)(int fd);
};

static size_t (*fallback)(const char *s);

int through(struct io *p)
{
    return (int)p->read(0, 0, 0) + (int)fallback("x");
}

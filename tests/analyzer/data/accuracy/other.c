/* Calls a name that is static in user.c: a code file's static function stays local. */
int own(void);

int other(void)
{
    return own();
}

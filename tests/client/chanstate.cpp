// chanstate.cpp - prints the running browser's state as its command server reports it to
// the request "teststate" (built with VLK_TEST_HOOKS), for the channel's end-to-end tests;
// "chanstate ITEM" sends that request instead (for instance "testmenu 301", a menu choice).
// Exit codes: 0 printed, 1 no browser answered, 77 the browser does not answer the request.
#include <cstdio>
#include <string>

#include "client/chanconn.h"
#include "client/chanpath.h"

int main(int argc, char **argv)
{
    ChanConnection c;
    if (c.open(chanDefaultPath(), chanTopic, chanNowMs() + 10000) != CHANCONN_OK)
        return 1;
    ChanMessage answer;
    if (c.exchange(CHAN_REQUEST, argc > 1 ? argv[1] : "teststate", "", answer, chanNowMs() + 10000) != CHANCONN_OK)
        return 1;
    if (answer.kind != CHAN_DONE)
        return 77;
    std::fputs(answer.data.c_str(), stdout);
    return 0;
}

// chanstate.cpp - prints the running browser's state as its command server reports it to
// the request "teststate" (built with VLK_TEST_HOOKS), for the channel's end-to-end tests;
// "chanstate ITEM" sends that request instead (for instance "testmenu 301", a menu choice).
// Exit codes: 0 printed, 1 no browser answered, 77 the browser does not answer the request.
// "chanstate poke ITEM DATA" pokes ITEM with DATA as no client would (the client checks
// what it sends) and prints the answer's text: exit 0 done, 2 refused, 3 busy, 1 no answer.
#include <cstdio>
#include <cstring>
#include <string>

#include "client/chanconn.h"
#include "client/chanpath.h"

int main(int argc, char **argv)
{
    ChanConnection c;
    if (c.open(chanDefaultPath(), chanTopic, chanNowMs() + 10000) != CHANCONN_OK)
        return 1;
    ChanMessage answer;
    if (argc == 4 && std::strcmp(argv[1], "poke") == 0) {
        if (c.exchange(CHAN_POKE, argv[2], argv[3], answer, chanNowMs() + 30000) != CHANCONN_OK)
            return 1;
        std::printf("%s\n", answer.data.c_str());
        return answer.kind == CHAN_DONE ? 0 : answer.kind == CHAN_REFUSED ? 2
                                                                          : 3;
    }
    if (c.exchange(CHAN_REQUEST, argc > 1 ? argv[1] : "teststate", "", answer, chanNowMs() + 10000) != CHANCONN_OK)
        return 1;
    if (answer.kind != CHAN_DONE)
        return 77;
    std::fputs(answer.data.c_str(), stdout);
    return 0;
}

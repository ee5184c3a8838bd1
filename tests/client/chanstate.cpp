// chanstate.cpp - prints the running browser's state as its command server reports it to
// the request "teststate" (built with VLK_TEST_HOOKS), for the channel's end-to-end tests;
// "chanstate ITEM" sends that request instead (for instance "testmenu 301", a menu choice).
// Exit codes: 0 printed, 1 no browser answered, 77 the browser does not answer the request.
// "chanstate poke ITEM DATA" pokes ITEM with DATA as no client would (the client checks
// what it sends) and prints the answer's text: exit 0 done, 2 refused, 3 busy, 1 no answer.
// "chanstate after FILE ITEM DATA" opens the conversation, prints "open", and pokes once
// FILE exists (two minutes at most), waiting two minutes for the answer; exit codes as a
// poke's.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "client/chanconn.h"
#include "client/chanpath.h"

int main(int argc, char **argv)
{
    ChanConnection c;
    if (c.open(chanDefaultPath(), chanTopic, chanNowMs() + 10000) != CHANCONN_OK)
        return 1;
    ChanMessage answer;
    const bool after = argc == 5 && std::strcmp(argv[1], "after") == 0;
    if (after) {
        std::printf("open\n");
        std::fflush(stdout);
        for (long long end = chanNowMs() + 120000; access(argv[2], F_OK) != 0 && chanNowMs() < end;)
            usleep(20000);
    }
    if ((argc == 4 && std::strcmp(argv[1], "poke") == 0) || after) {
        if (c.exchange(CHAN_POKE, argv[argc - 2], argv[argc - 1], answer, chanNowMs() + (after ? 120000 : 30000)) !=
            CHANCONN_OK)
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

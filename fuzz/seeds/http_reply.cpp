// Writes a few HTTP answers into the folder argv[1]: sized, open-ended, chunked, failing.
// The first byte of each seed is the piece size the fuzz target feeds them in.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::vector<std::string> answers = {
        ok + "Content-Length: 5\r\n\r\nhello",
        ok + "Server: x\r\n\r\nuntil the end",
        ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
        ok + "Transfer-Encoding: gzip\r\n\r\n3;x=y\r\nabc\r\n0\r\n\r\n",
        "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone",
        "HTTP/1.1 20\r\n\r\n",
    };
    for (size_t i = 0; i < answers.size(); ++i) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        out << static_cast<char>(i * 5) << answers[i];
    }
    return 0;
}

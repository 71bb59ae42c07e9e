/*
 * Runs the built program as a separate process and judges it by its exit code, its printed text
 * and the files it leaves. Brannock starts it through a shell inside the output folder and keeps
 * the text in output_, which the next run replaces. The tests then compare whole folders with the
 * fixture trees.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "KitFixture.h"

namespace {

class CommandLineTest : public KitTest {
 protected:
  // Runs the program in the output folder; returns its exit code, keeps what it printed.
  int Brannock(const std::string& arguments) {
    // The single quotes hold paths and values together, so a path containing a single quote would
    // end them early. Changing folder first puts files written to the working folder under Out().
    std::string command = "cd '" + Out().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none '" +
                          std::string(BRANNOCK_PROGRAM) + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    output_.clear();
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output_ += buffer;
    // Reading to the end comes first, so the program is never left blocked on a full pipe.
    // WEXITSTATUS is needed because pclose gives a wait status, not the plain exit code.
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Values() const {
    return "--company 'Halvik网络' --platform 'Halvik游戏' --domain www.halvik.example --server-address 127.0.0.1 "
           "--registry HalvikGame";
  }
  std::string output_;
};

}  // namespace

// No display is needed: the generation runs without a window.
TEST_F(CommandLineTest, GeneratesTheExpectedFiles) {
  ASSERT_EQ(Brannock("--generate '" + Kit().string() + "' " + Values()), 0) << output_;
  EXPECT_EQ(output_, "");
  EXPECT_EQ(Differences(Tree(Kit()), Tree(Fixtures() / "golden" / "kit")), "");
  EXPECT_EQ(Differences(Tree(Out()), Tree(Fixtures() / "golden" / "out")), "");
}

// Exit code 1 means the values or the kit were refused, 2 that the arguments themselves were
// wrong. The last check proves that none of the four runs changed the kit.
TEST_F(CommandLineTest, RefusalsAndBadArgumentsFail) {
  EXPECT_EQ(Brannock("--generate '" + Kit().string() + "'"), 1);
  EXPECT_NE(output_.find("请输入\"公司名称\"信息"), std::string::npos) << output_;
  EXPECT_EQ(Brannock("--generate '" + (dir_ / "none").string() + "' " + Values()), 1);
  EXPECT_EQ(Brannock("--generate"), 2);
  EXPECT_EQ(Brannock("--generate '" + Kit().string() + "' --colour red"), 2);
  EXPECT_NE(output_.find("usage: Brannock"), std::string::npos);
  EXPECT_EQ(Differences(Tree(Kit()), Tree(Fixtures() / "kit")), "");
}

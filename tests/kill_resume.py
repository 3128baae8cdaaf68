#!/usr/bin/env python3
"""A real game process killed (SIGKILL) right after a pickup's answer, then launched again on
the same store folder: Continue brings the item back. Nothing of the first process ran after
the kill: no Home, no background, no exit dialog, no destructor.

    kill_resume.py ESCAPE_ROOM STORE_DIR
"""
import json
import shutil
import signal
import subprocess
import sys

TO_START_PAGE = ["wait 4500", "tap play_btn", "wait 500", "tap next_btns", "wait 500", "tap L1", "wait 3000"]
TO_THE_KEY = ["tap Play_level", "wait 1500", "tap RightBtn", "wait 1500", "tap RightBtn", "wait 1500",
              "tap m22", "wait 1500", "tap m22_1.clickmc", "wait 2000"]


class Game:
    def __init__(self, binary, stores):
        self.proc = subprocess.Popen([binary, "--headless", "--store-dir", stores], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)

    def cmd(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            sys.exit(f"kill_resume: {line}: {answer}")
        return answer

    def walk(self, lines):
        for line in lines:
            self.cmd(line)


def main():
    binary, stores = sys.argv[1], sys.argv[2]
    shutil.rmtree(stores, ignore_errors=True)
    game = Game(binary, stores)
    game.walk(TO_START_PAGE + TO_THE_KEY)
    took = game.cmd("tap obj1_0")
    game.proc.send_signal(signal.SIGKILL)  # the moment its answer came
    game.proc.wait()
    held = took.get("reached")

    again = Game(binary, stores)
    again.walk(TO_START_PAGE)
    offered = again.cmd("find LOADBTN")["frame"]
    again.walk(["tap LOADBTN", "wait 1000"])
    level = again.cmd("dump")["level"]
    again.proc.stdin.close()
    again.proc.wait()
    ok = held and offered == 2 and level["GME_ARRAY"] == [1] and level["GME_STARTED"]
    print(f"{'ok' if ok else 'FAIL'}: killed right after the pickup, the next launch offers Continue "
          f"(LOADBTN frame {offered}) and brings the key back (panel {level['GME_ARRAY']})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""plumeta-collector as a deployer runs it.

usage: collector_process_test.py PATH_TO_plumeta-collector

Misuse and an unopenable database end with one line and exit 2 or 1; the
start line; SIGTERM answers what is in flight and exits 0; a second start
keeps every hit; "report --json" prints what GET /api/summary answers; and
a collector killed with SIGKILL under load has stored every hit it answered
with 204 (on SQLite, and on PostgreSQL when PLUMETA_TEST_POSTGRES is set);
two collectors on one PostgreSQL database receive at once and lose nothing.
"""
import csv
import io
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import uuid

BINARY = sys.argv[1]
AGENT = "OrvexAnalytics/1.0 (Microsoft Windows NT 10.0.19045 ; x64)"
failures = []


def check(ok, what):
    print(("PASS " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run(*args):
    return subprocess.run([BINARY, *args], capture_output=True, text=True, timeout=60)


def body(sid, value, t="property"):
    return (f"v=2&aid=Vorsant&av=6.1.0&cid={'AB' * 20}&sid={sid}&t={t}&qt=5&lb=Run&val={value}").encode()


def guid():
    return "{" + str(uuid.uuid4()).upper() + "}"


def start(db, *extra):
    proc = subprocess.Popen([BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db, *extra],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = proc.stdout.readline().strip()
    m = re.fullmatch(r"plumeta-collector: listening on http://127\.0\.0\.1:(\d+), storing in (.+)", line)
    return proc, line, (int(m.group(1)) if m else None), (m.group(2) if m else None)


def stop(proc, sig=signal.SIGTERM):
    """Sends `sig` and waits up to 30 s, reading both pipes so that a full
    one cannot hold the collector: its exit code, or None when it hung, after
    printing its threads' stacks and what it wrote to stderr."""
    proc.send_signal(sig)
    try:
        proc.communicate(timeout=30)
        return proc.returncode
    except subprocess.TimeoutExpired:
        stacks = subprocess.run(["gdb", "-p", str(proc.pid), "-batch", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=120) if shutil.which("gdb") else None
        print(f"still running 30 s after signal {int(sig)}; its threads:")
        print(stacks.stdout if stacks else "\n".join(
            f"  {task}: {open(f'/proc/{proc.pid}/task/{task}/wchan').read()}"
            for task in os.listdir(f"/proc/{proc.pid}/task")))
        proc.kill()
        print("its stderr:", proc.communicate()[1][-4000:])
        return None


def post(port, data):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/", data=data, method="POST",
                                 headers={"User-Agent": AGENT,
                                          "Content-Type": "application/x-www-form-urlencoded; charset=utf-8"})
    try:
        with urllib.request.urlopen(req, timeout=10) as res:
            return res.status
    except urllib.error.HTTPError as e:
        return e.code
    except OSError:
        return None


def exported_values(db):
    out = run("export", "hits", "--db", db)
    return {row["value"] for row in csv.DictReader(io.StringIO(out.stdout))}


def misuse(tmp):
    for args in (["serve", "--bogus"], ["report", "--since", "2024-13-01"], ["export"], ["export", "visits"],
                 ["serve", "--retain-days", "0"], ["report", "--db", "mysql://x"], []):
        r = run(*args)
        check(r.returncode == 2 and r.stderr.count("\n") == 1, f"misuse {args} exits 2 with one line ({r.returncode})")
    r = run("serve", "--listen", "0.0.0.0:0", "--db", f"sqlite:{tmp}/open.db")
    check(r.returncode == 2 and "--token-file" in r.stderr, "a non-loopback address without a token is refused")
    r = run("report", "--db", f"sqlite:{tmp}/missing/dir/x.db")
    check(r.returncode == 1 and r.stderr.count("\n") == 1 and f"{tmp}/missing/dir/x.db" in r.stderr,
          "an unopenable database exits 1 naming it")


def get_status(port, path, token):
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", headers={"Authorization": f"Bearer {token}"})
    try:
        with urllib.request.urlopen(req, timeout=10) as res:
            return res.status
    except urllib.error.HTTPError as e:
        return e.code


def first_day(tmp):
    """What a deployer meets first: help, version, tokens, secrets kept."""
    for flag in ("--help", "--version"):
        r = run(flag)
        check(r.returncode == 0 and "plumeta-collector" in r.stdout, f"{flag} exits 0 ({r.returncode})")
    tokens = [run("token").stdout.strip() for _ in range(2)]
    check(all(re.fullmatch(r"[A-Za-z0-9_-]{32}", t) for t in tokens) and tokens[0] != tokens[1],
          "token prints a new random token each time")
    with open(f"{tmp}/short", "w") as f:
        f.write("short-token\n")
    r = run("serve", "--db", f"sqlite:{tmp}/short.db", "--token-file", f"{tmp}/short")
    check(r.returncode == 2 and "16" in r.stderr, "a token shorter than 16 characters is refused")
    with open(f"{tmp}/plain", "w") as f:
        f.write("x" * 16 + "\n")
    r = run("serve", "--db", f"sqlite:{tmp}/short.db", "--token-file", f"{tmp}/plain")
    check(r.returncode == 2 and "different characters" in r.stderr, "a token of one repeated character is refused")
    # Outside systemd the soft limit on open files is often 1024.
    proc = subprocess.Popen([BINARY, "serve", "--listen", "127.0.0.1:0", "--db", f"sqlite:{tmp}/limit.db"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE,
                                                                  (1024, resource.getrlimit(resource.RLIMIT_NOFILE)[1])))
    proc.stdout.readline()
    limits = open(f"/proc/{proc.pid}/limits").read()
    stop(proc)
    soft, hard = re.search(r"Max open files\s+(\S+)\s+(\S+)", limits).groups()
    check(soft == hard, f"serve raises its limit on open files to the hard one ({soft} of {hard})")
    for args in (["serve", "--listen", "127.0.0.1:0"], ["report"]):
        r = run(*args, "--db", "postgresql://alice:pw-in-url@127.0.0.1:1/hits?password=pw-in-query")
        check(r.returncode == 1 and "alice@127.0.0.1:1/hits" in r.stderr and "pw-in" not in r.stdout + r.stderr,
              f"{args[0]}: the password is never printed ({r.stderr.strip()!r})")
    # SIGHUP reads the token file again.
    with open(f"{tmp}/token", "w") as f:
        f.write(tokens[0] + "\n")
    proc, line, port, _ = start(f"sqlite:{tmp}/hup.db", "--token-file", f"{tmp}/token")
    before = get_status(port, "/api/summary", tokens[0])
    with open(f"{tmp}/token", "w") as f:
        f.write(tokens[1] + "\n")
    proc.send_signal(signal.SIGHUP)
    deadline = time.monotonic() + 10
    while get_status(port, "/api/summary", tokens[1]) != 200 and time.monotonic() < deadline:
        time.sleep(0.05)
    after = (get_status(port, "/api/summary", tokens[1]), get_status(port, "/api/summary", tokens[0]))
    check(stop(proc) == 0 and before == 200 and after == (200, 401),
          f"SIGHUP replaces the token with the file's new one ({before}, {after})")


def restart_keeps_hits(tmp):
    db = f"sqlite:{tmp}/keep.db"
    proc, line, port, shown = start(db)
    check(port is not None and shown == db, f"start line: {line!r}")
    statuses = [post(port, body(guid(), f"k{i}")) for i in range(20)]
    check(stop(proc) == 0, "SIGTERM stops the collector with exit 0")
    check(statuses == [204] * 20, "20 hits answered 204")
    proc, line, port, shown = start(db)
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/summary", timeout=10) as res:
        summary = res.read().decode()
    check(stop(proc, signal.SIGINT) == 0, "SIGINT stops the collector with exit 0")
    check(summary.startswith('{"hits":20,'), "a second start keeps every hit")
    check(run("report", "--db", db, "--json").stdout == summary, "report --json prints the summary object")


def killed_under_load(db, label):
    proc, line, port, shown = start(db)
    if port is None:
        check(False, f"{label}: the collector starts ({line!r}, {proc.stderr.read()})")
        return
    run_id = uuid.uuid4().hex[:8]
    answered = []
    lock = threading.Lock()
    stop = threading.Event()

    def load(n):
        i = 0
        while not stop.is_set():
            value = f"{run_id}-{n}-{i}"
            if post(port, body(guid(), value)) == 204:
                with lock:
                    answered.append(value)
            i += 1

    threads = [threading.Thread(target=load, args=(n,)) for n in range(16)]
    for t in threads:
        t.start()
    time.sleep(2)
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    stop.set()
    for t in threads:
        t.join()
    stored = exported_values(db)
    lost = [v for v in answered if v not in stored]
    check(len(answered) > 100 and not lost,
          f"{label}: killed under load, every one of {len(answered)} answered hits is stored ({len(lost)} lost)")


def two_collectors(db):
    """Two collectors on one PostgreSQL database, the same installations
    posted to both at once: every answered hit is stored once."""
    a, _, port_a, _ = start(db)
    b, _, port_b, _ = start(db)
    run_id = uuid.uuid4().hex[:8]
    sessions = [guid() for _ in range(6)]
    answered = []
    lock = threading.Lock()

    def load(n):
        for i in range(120):
            value = f"{run_id}-{n}-{i}"
            if post(port_a if (n + i) % 2 else port_b, body(sessions[(n + i) % len(sessions)], value)) == 204:
                with lock:
                    answered.append(value)

    threads = [threading.Thread(target=load, args=(n,)) for n in range(12)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for proc in (a, b):
        stop(proc)
    rows = [row for row in csv.DictReader(io.StringIO(run("export", "hits", "--db", db).stdout))
            if row["value"].startswith(run_id + "-")]
    stored = sorted(row["value"] for row in rows)
    check(len(answered) == 12 * 120 and stored == sorted(answered),
          f"two collectors on one PostgreSQL database: {len(answered)} answered, {len(stored)} stored")


def import_guarded(tmp):
    """An import from a store still being written, into one being served,
    twice, onto itself by another name, from a URI with a password."""
    old, new = f"sqlite:{tmp}/old.db", f"sqlite:{tmp}/new.db"
    proc, _, port, _ = start(old)
    done = threading.Event()

    def load(n):
        sid = guid()
        while not done.is_set():
            post(port, body(sid, f"i{n}"))

    threads = [threading.Thread(target=load, args=(n,)) for n in range(4)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    first = run("import", "--from", old, "--db", new)
    done.set()
    for t in threads:
        t.join()
    stop(proc)
    rows = len(list(csv.DictReader(io.StringIO(run("export", "hits", "--db", new).stdout))))
    counted = sum(int(r["hits"]) for r in csv.DictReader(io.StringIO(run("export", "sessions", "--db", new).stdout)))
    check(first.returncode == 0 and rows > 0 and counted == rows,
          f"an import while the source ingests: sessions count {counted} hits, the rows hold {rows}")
    second = run("import", "--from", old, "--db", new)
    again = len(list(csv.DictReader(io.StringIO(run("export", "hits", "--db", new).stdout))))
    total = len(list(csv.DictReader(io.StringIO(run("export", "hits", "--db", old).stdout))))
    check(second.returncode == 0 and again == total, f"a second import adds only the {again - rows} hits the source gained since: {again} of {total}")
    check(run("import", "--from", f"sqlite:{tmp}/./new.db", "--db", new).returncode == 2,
          "an import onto itself by another name is refused")
    proc, _, port, _ = start(new)
    busy = run("import", "--from", old, "--db", new)
    stop(proc)
    check(busy.returncode == 1 and "stop it" in busy.stderr, f"an import into a served store is refused: {busy.stderr.strip()}")
    secret = run("import", "--from", f"postgresql://u:hunter2@/x?host={tmp}/none&password=hunter2", "--db", new)
    check(secret.returncode == 1 and "hunter2" not in secret.stderr + secret.stdout, "no password is printed")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        misuse(tmp)
        first_day(tmp)
        restart_keeps_hits(tmp)
        import_guarded(tmp)
        killed_under_load(f"sqlite:{tmp}/kill.db", "SQLite")
        if os.environ.get("PLUMETA_TEST_POSTGRES"):
            killed_under_load(os.environ["PLUMETA_TEST_POSTGRES"], "PostgreSQL")
            two_collectors(os.environ["PLUMETA_TEST_POSTGRES"])
        else:
            print("SKIP PostgreSQL: PLUMETA_TEST_POSTGRES is not set")
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

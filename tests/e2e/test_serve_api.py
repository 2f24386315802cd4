"""`kxcad serve`: the JSON API of the purge dialog in a browser. Every route refuses what does not come
from the person who started it (no token, another Host, another site's Origin) and every malformed
field with a clean 4xx in JSON; the main paths give the module's answers and change the drawing one
request at a time, and the saved files read back in ezdxf."""
import os
import subprocess
import threading

import ezdxf
import pytest

import serve_server

GET_ITEM_ROUTES = ["/api/why", "/api/dependents", "/api/dump"]
GET_ROUTES = ["/api/state", "/api/items"] + GET_ITEM_ROUTES + ["/api/view.png"]
POST_ROUTES = ["/api/preview", "/api/purge", "/api/hardpurge", "/api/navigate", "/api/select",
               "/api/overkill", "/api/undo", "/api/save", "/api/saveas", "/api/view"]
PAGES = ["/", "/app.js", "/app.css"]
PURGEABLE = [("layers", "SPARE"), ("blocks", "OLD"), ("textstyles", "NOTES"), ("linetypes", "DASHY")]


def items(*pairs):
    return {"items": [{"kind": k, "name": n} for k, n in pairs]}


@pytest.fixture
def serve(kxcad_path, tmp_path):
    """Starts `kxcad serve` on a fresh drawing; stop() must end it with status 0."""
    started = []

    def start(*options, drawing=None):
        if drawing is None:
            drawing = tmp_path / "work" / "plan.dxf"
            drawing.parent.mkdir(exist_ok=True)
            serve_server.make_drawing(str(drawing))
        server = serve_server.ServeProcess(kxcad_path, drawing, tmp_path / "settings", *options)
        started.append(server)
        return server

    yield start
    for server in started:
        assert server.stop() == 0, server.stderr


@pytest.fixture(scope="module")
def hostile(kxcad_path, tmp_path_factory):
    """One server for the table of refusals: none of them may change anything."""
    folder = tmp_path_factory.mktemp("hostile")
    drawing = folder / "plan.dxf"
    serve_server.make_drawing(str(drawing))
    outside = tmp_path_factory.mktemp("outside")
    os.symlink(outside / "escaped.dxf", folder / "link.dxf")
    (folder / "folder.dxf").mkdir()
    server = serve_server.ServeProcess(kxcad_path, drawing, folder / "settings")
    server.folder, server.outside, server.drawing_bytes = folder, outside, drawing.read_bytes()
    server.state_before = server.ok("GET", "/api/state")
    yield server
    assert server.stop() == 0, server.stderr


# Whoever asks: each route, the page's files and a route that is not there.
def who_cases():
    wrong_host = {"Host": "evil.example"}
    cases = []
    for method, path in [("GET", p) for p in GET_ROUTES + PAGES] + [("POST", p) for p in POST_ROUTES]:
        body = {} if method == "POST" else None
        cases += [
            (method, path, body, dict(token=False), 401),
            (method, path, body, dict(token="0" * 32), 401),
            (method, path, body, dict(token="short"), 401),
            (method, path, body, dict(headers=wrong_host), 403),
            (method, path, body, dict(headers={"Host": "127.0.0.1.evil.example"}), 403),
            (method, path, body, dict(headers={"Host": "localhost:1"}), 403),
            (method, path, body, dict(headers={"Origin": "http://evil.example"}), 403),
            (method, path, body, dict(headers={"Origin": "null"}), 403),
            (method, path, body, dict(headers={"Origin": "https://127.0.0.1"}), 403),
        ]
    return cases


@pytest.mark.parametrize("method,path,body,how,status", who_cases())
def test_requests_from_anyone_else_are_refused(hostile, method, path, body, how, status):
    how = dict(how)
    if how.get("headers", {}).get("Host") == "localhost:1":
        how["headers"] = {"Host": "localhost:%d" % (hostile.port + 1 if hostile.port < 65535 else 1)}
    res = hostile.request(method, path, body=body, **how)
    assert res.status == status, res.body
    assert res.json()["error"]


def test_the_token_in_the_address_and_the_loopback_names_are_let_in(hostile):
    page = hostile.request("GET", "/?token=" + hostile.token, token=False)
    assert page.status == 200 and hostile.token.encode() in page.body
    assert page.headers["content-security-policy"].startswith("default-src 'self'")
    for host in ["localhost:%d" % hostile.port, "[::1]:%d" % hostile.port, "LOCALHOST:%d" % hostile.port]:
        assert hostile.request("GET", "/api/state", headers={"Host": host}).status == 200, host
    same_site = {"Origin": "http://127.0.0.1:%d" % hostile.port}
    assert hostile.request("POST", "/api/navigate", body={"step": "exit"}, headers=same_site).status == 200


LONG = "N" * 5000
BAD_UTF8 = b'{"kind": "layers", "name": "\xff\xfe"}'


def field_cases():
    cases = []
    for path in GET_ITEM_ROUTES:
        cases += [
            ("GET", path, dict(params={"name": "WALLS"}), 400),
            ("GET", path, dict(params={"kind": "layers"}), 400),
            ("GET", path, dict(params={"kind": "planets", "name": "WALLS"}), 400),
            ("GET", path, dict(params={"kind": "L" * 5000, "name": "WALLS"}), 400),
            ("GET", path, dict(params={"kind": "layers", "name": LONG}), 400),
            ("GET", path, dict(params={"kind": "layers", "name": "NO SUCH"}), 404),
            ("GET", path, dict(params={"kind": "layers", "name": "WALLS\x00x"}), 404),
            ("GET", path, dict(params={"kind": "layers", "name": "\x01\x1b[2J"}), 404),
            ("GET", path + "?kind=layers&name=%FF%FE", dict(), 404),
            ("GET", path + "?kind=%FF&name=WALLS", dict(), 400),
            ("GET", path + "?kind=layers%00&name=WALLS", dict(), 400),
        ]
    cases += [
        ("GET", "/api/items", dict(), 400),
        ("GET", "/api/items", dict(params={"kind": ""}), 400),
        ("GET", "/api/items", dict(params={"kind": "../layers"}), 400),
    ]
    for query, status in [({"w": "0"}, 400), ({"w": "100000"}, 400), ({"h": "-5"}, 400), ({"w": "abc"}, 400),
                          ({"w": "nan"}, 400), ({"h": "inf"}, 400), ({"w": "1e400"}, 400), ({"w": ""}, 400),
                          ({"show": "everything"}, 400), ({"show": LONG}, 400)]:
        cases.append(("GET", "/api/view.png", dict(params=query), status))
    for path in POST_ROUTES:
        cases += [
            ("POST", path, dict(body="{"), 400),
            ("POST", path, dict(body="[]"), 400),
            ("POST", path, dict(body="3"), 400),
            ("POST", path, dict(body="null"), 400),
            ("POST", path, dict(body='"text"'), 400),
            ("POST", path, dict(body=b'{"name": "\xff"}'), 400),
        ]
    for path in ["/api/preview", "/api/purge"]:
        cases += [
            ("POST", path, dict(body={}), 400),
            ("POST", path, dict(body={"items": "SPARE"}), 400),
            ("POST", path, dict(body={"items": []}), 400),
            ("POST", path, dict(body={"items": [["layers", "SPARE"]]}), 400),
            ("POST", path, dict(body={"items": [{"kind": "layers"}]}), 400),
            ("POST", path, dict(body={"items": [{"name": "SPARE"}]}), 400),
            ("POST", path, dict(body={"items": [{"kind": "layers", "name": 5}]}), 400),
            ("POST", path, dict(body={"items": [{"kind": ["layers"], "name": "SPARE"}]}), 400),
            ("POST", path, dict(body=items(("planets", "SPARE"))), 400),
            ("POST", path, dict(body=items(("layers", LONG))), 400),
            ("POST", path, dict(body=items(("layers", "NO SUCH"))), 404),
            ("POST", path, dict(body=items(("layers", "SPARE"), ("layers", "NO SUCH"))), 404),
            ("POST", path, dict(body=items(*[("layers", "SPARE")] * 10001)), 400),
        ]
    cases += [
        ("POST", "/api/purge", dict(body=items(("layers", "WALLS"), ("layers", "0"))), 409),
        ("POST", "/api/hardpurge", dict(body=items(("layers", "SPARE"))), 403),
        ("POST", "/api/hardpurge", dict(body={}), 403),
        ("POST", "/api/navigate", dict(body={}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": "WALLS"}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": "WALLS", "step": "sideways"}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": "WALLS", "step": 1}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": "WALLS", "step": LONG}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "planets", "name": "WALLS", "step": "first"}), 400),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": "NO SUCH", "step": "first"}), 404),
        ("POST", "/api/navigate", dict(body={"kind": "layers", "name": None, "step": "first"}), 400),
        ("POST", "/api/select", dict(body={"kind": "layers"}), 400),
        ("POST", "/api/select", dict(body={"kind": "layers", "name": LONG}), 400),
        ("POST", "/api/select", dict(body={"kind": "layers", "name": {"a": 1}}), 400),
        ("POST", "/api/overkill", dict(body={"tolerance": "small"}), 400),
        ("POST", "/api/overkill", dict(body={"tolerance": -1}), 400),
        ("POST", "/api/overkill", dict(body={"tolerance": 1e308}), 400),
        ("POST", "/api/overkill", dict(body={"ignore": 1.5}), 400),
        ("POST", "/api/overkill", dict(body={"ignore": 512}), 400),
        ("POST", "/api/overkill", dict(body={"ignore": -1}), 400),
        ("POST", "/api/overkill", dict(body={"optimizePolylines": "yes"}), 400),
        ("POST", "/api/overkill", dict(body={"combineEndToEnd": 1}), 400),
        ("POST", "/api/undo", dict(body={}), 409),
        ("POST", "/api/view", dict(body={}), 400),
        ("POST", "/api/view", dict(body={"action": "spin"}), 400),
        ("POST", "/api/view", dict(body={"action": 3}), 400),
        ("POST", "/api/view", dict(body={"action": "pan", "dx": "left"}), 400),
        ("POST", "/api/view", dict(body={"action": "pan", "dx": 1e9}), 400),
        ("POST", "/api/view", dict(body={"action": "pan", "dy": float("-inf")}), 400),
    ]
    for name in [None, 5, "", "../x.dxf", "/tmp/x.dxf", "a/b.dxf", "a\\b.dxf", "x.txt", "x.dxf\x00.txt",
                 "x\x01.dxf", "x\n.dxf", ".dxf", "..", ".", "x" * 300 + ".dxf", "link.dxf", "folder.dxf", "x.DXF/"]:
        cases.append(("POST", "/api/saveas", dict(body={} if name is None else {"name": name}), 400))
    cases += [
        ("GET", "/api/nothing", dict(), 404),
        ("GET", "/api/purge", dict(), 404),
        ("POST", "/api/state", dict(body={}), 404),
        ("DELETE", "/api/state", dict(), 404),
        ("GET", "/api/state", dict(params={"pad": "x" * 20000}), 414),
        ("POST", "/api/purge", dict(body=b'{"items": "' + b"x" * (2 << 20) + b'"}'), 413),
    ]
    return cases


def case_id(case):
    method, path, how, status = case
    text = repr(how.get("params", how.get("body", "")))
    return "%s %s %s %d" % (method, path, text[:40], status)


@pytest.mark.parametrize("case", field_cases(), ids=case_id)
def test_malformed_fields_get_a_clean_refusal(hostile, case):
    method, path, how, status = case
    res = hostile.request(method, path, body=how.get("body"), params=how.get("params"))
    assert res.status == status, (res.status, res.body[:300])
    error = res.json()["error"]
    assert isinstance(error, str) and error


def test_after_the_refusals_nothing_has_changed(hostile):
    # Runs after the tables: the server still answers, and no refusal changed or wrote anything.
    assert hostile.ok("GET", "/api/state") == hostile.state_before
    assert (hostile.folder / "plan.dxf").read_bytes() == hostile.drawing_bytes
    assert list(hostile.outside.iterdir()) == []
    assert sorted(p.name for p in hostile.folder.iterdir()) == ["folder.dxf", "link.dxf", "plan.dxf"]


def names(server, kind):
    return {i["name"]: i for i in server.ok("GET", "/api/items", kind=kind)["items"]}


def test_why_a_layer_stays_and_what_uses_it(serve):
    server = serve()
    state = server.ok("GET", "/api/state")
    counts = {k["kind"]: (k["items"], k["purgeable"]) for k in state["kinds"]}
    assert counts["layers"] == (4, 1) and counts["blocks"] == (2, 1)
    assert state["purgeable"] == len(PURGEABLE) and state["undo"] == 0 and state["changed"] is False
    layers = names(server, "layers")
    assert layers["SPARE"]["purgeable"] and not layers["WALLS"]["purgeable"]

    why = server.ok("GET", "/api/why", kind="layers", name="WALLS")
    assert not why["purgeable"] and any("used by objects" in line for line in why["reasons"])
    assert server.ok("GET", "/api/why", kind="layers", name="spare") == {
        "name": "SPARE", "purgeable": True, "reasons": [], "details": []}

    deps = server.ok("GET", "/api/dependents", kind="layers", name="WALLS")
    assert deps["total"] == 4
    assert {g["title"]: g["count"] for g in deps["groups"]} == {"Objects on the layer": 3, "Block references": 1}
    assert server.ok("GET", "/api/dependents", kind="layers", name="SPARE")["total"] == 0
    assert "WALLS" in server.ok("GET", "/api/dump", kind="layers", name="WALLS")["text"]


def test_the_kinds_keep_the_keys_the_page_speaks(serve):
    # The keys are the interface of the page and of any script that drives the server: a new kind
    # may join them, none may change or go.
    keys = [k["kind"] for k in serve().ok("GET", "/api/state")["kinds"]]
    assert set(keys) >= {
        "blocks", "dimstyles", "layers", "linetypes", "materials", "mlinestyles", "plotstyles", "shapes",
        "tablestyles", "textstyles", "visualstyles", "mleaderstyles", "groups", "detailviewstyles",
        "sectionviewstyles", "proxies"}
    assert len(set(keys)) == len(keys) and keys[-1] == "proxies"


def test_stepping_through_the_users_of_a_layer_moves_the_view(serve):
    server = serve()
    walls = {"kind": "layers", "name": "WALLS"}
    pictures, shown = [], []
    for step in ["first", "next", "next", "previous", "last", "all"]:
        answer = server.ok("POST", "/api/navigate", {**walls, "step": step})
        assert answer["referrers"] == 4 and answer["shown"] == 4
        shown.append(answer.get("index"))
        png = server.ok("GET", "/api/view.png", w=200, h=150)
        assert png.startswith(b"\x89PNG")
        pictures.append(png)
    assert shown == [0, 1, 2, 1, 3, None]
    assert len(set(pictures[:3])) == 3 and pictures[5] not in pictures[:5]
    assert server.ok("POST", "/api/navigate", {"step": "exit"}) == {"ended": True}
    assert server.ok("POST", "/api/navigate", {"kind": "layers", "name": "SPARE", "step": "first"}) == {
        "referrers": 0, "shown": 0}
    selected = server.ok("POST", "/api/select", walls)
    assert selected["referrers"] == 4 and selected["selected"] == 4 and selected["report"] == ["Objects selected: 4"]


def test_the_view_zooms_and_pans_and_stops_before_its_numbers_run_out(serve):
    server = serve()
    moved = [server.ok("POST", "/api/view", {"action": a}) for a in ["extents", "in", "out"]]
    assert moved[1]["height"] == pytest.approx(moved[0]["height"] / 2)
    assert moved[2]["height"] == pytest.approx(moved[0]["height"])
    panned = server.ok("POST", "/api/view", {"action": "pan", "dx": 0.5, "dy": -0.25})
    assert panned["center"][0] == pytest.approx(moved[2]["center"][0] + 0.5 * moved[2]["width"])
    refused = None
    for _ in range(200):
        res = server.request("POST", "/api/view", body={"action": "out"})
        if res.status != 200:
            refused = res
            break
    assert refused is not None and refused.status == 409 and refused.json()["error"]
    assert server.ok("GET", "/api/view.png", w=64, h=64).startswith(b"\x89PNG")
    for _ in range(200):
        if server.request("POST", "/api/view", body={"action": "in"}).status != 200:
            break
    else:
        pytest.fail("zooming in never stopped")
    assert server.ok("GET", "/api/view.png", w=64, h=64).startswith(b"\x89PNG")


def test_preview_purge_undo_purge_again_and_save(serve):
    server = serve()
    everything = items(*PURGEABLE, ("layers", "WALLS"))
    preview = server.ok("POST", "/api/preview", everything)
    named = {(n["name"]) for n in preview["named"]}
    assert {"SPARE", "OLD", "NOTES", "DASHY"} <= named and preview["skipped"] == ["WALLS"]
    assert server.ok("GET", "/api/state")["purgeable"] == len(PURGEABLE), "a preview changes nothing"
    assert server.ok("GET", "/api/view.png", w=120, h=90).startswith(b"\x89PNG")

    purged = server.ok("POST", "/api/purge", everything)
    assert purged["skipped"] == ["WALLS"] and purged["purgeable"] == 0 and purged["undo"] == 1
    assert "SPARE" not in names(server, "layers")
    assert server.ok("GET", "/api/state")["changed"] is True

    assert server.ok("POST", "/api/undo") == {"undo": 0}
    assert set(names(server, "layers")) == {"0", "Defpoints", "SPARE", "WALLS"}
    assert server.ok("GET", "/api/state")["purgeable"] == len(PURGEABLE)

    again = server.ok("POST", "/api/purge", items(*PURGEABLE))
    assert again["purgeable"] == 0 and again["skipped"] == []
    assert server.ok("POST", "/api/saveas", {"name": "clean.dxf"})["saved"].endswith("/work/clean.dxf")
    assert server.ok("POST", "/api/save")["saved"].endswith("plan.dxf")
    assert server.ok("GET", "/api/state")["changed"] is False
    for saved in ["clean.dxf", "plan.dxf"]:
        doc = ezdxf.readfile(str(server_folder(server) / saved))
        assert "SPARE" not in doc.layers and "OLD" not in doc.blocks
        assert "NOTES" not in doc.styles and "DASHY" not in doc.linetypes
        assert "WALLS" in doc.layers and "DOOR" in doc.blocks
        msp = doc.modelspace()
        assert len(msp.query("LINE[layer=='WALLS']")) == 3 and len(msp.query("INSERT")) == 1


def server_folder(server):
    return server.drawing.parent


def test_save_as_writes_into_the_folder_given(serve, tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    server = serve("--save-dir", out)
    server.ok("POST", "/api/purge", items(("layers", "SPARE")))
    assert server.ok("POST", "/api/saveas", {"name": "Copy.DXF"})["saved"] == str(out.resolve() / "Copy.DXF")
    assert "SPARE" not in ezdxf.readfile(str(out / "Copy.DXF")).layers
    assert not (tmp_path / "work" / "Copy.DXF").exists()
    # An existing drawing is written over; any name a file may have is kept as it is.
    server.ok("POST", "/api/undo")
    for name in ["Copy.DXF", "Plan ü – 2.dxf"]:
        server.ok("POST", "/api/saveas", {"name": name})
        assert "SPARE" in ezdxf.readfile(str(out / name)).layers
    assert sorted(p.name for p in out.iterdir()) == ["Copy.DXF", "Plan ü – 2.dxf"]


def test_overkill_removes_the_duplicate_and_undo_brings_it_back(serve):
    server = serve()
    done = server.ok("POST", "/api/overkill", {"tolerance": 1e-6, "ignore": 0, "optimizePolylines": True})
    assert done["deleted"] == 1 and done["undo"] == 1
    assert server.ok("GET", "/api/view.png", w=100, h=80, show="changes").startswith(b"\x89PNG")
    server.ok("POST", "/api/saveas", {"name": "once.dxf"})
    assert len(ezdxf.readfile(str(server_folder(server) / "once.dxf")).modelspace().query("LINE")) == 4
    server.ok("POST", "/api/undo")
    server.ok("POST", "/api/saveas", {"name": "twice.dxf"})
    assert len(ezdxf.readfile(str(server_folder(server) / "twice.dxf")).modelspace().query("LINE")) == 5


def test_hard_purge_works_only_when_the_server_was_started_with_it(serve, tmp_path):
    server = serve("--hard-purge")
    assert server.ok("GET", "/api/state")["hardPurge"] is True
    done = server.ok("POST", "/api/hardpurge", items(("blocks", "DOOR")))
    assert done["undo"] == 1
    assert "DOOR" not in names(server, "blocks")
    server.ok("POST", "/api/saveas", {"name": "hard.dxf"})
    doc = ezdxf.readfile(str(server_folder(server) / "hard.dxf"))
    assert "DOOR" not in doc.blocks and len(doc.modelspace().query("INSERT")) == 0
    # What a drawing cannot be without stays, even asked for by a hard purge.
    for kind, name in [("layers", "0"), ("linetypes", "Continuous"), ("textstyles", "Standard")]:
        server.ok("POST", "/api/hardpurge", items((kind, name)))
        assert name in names(server, kind)


def test_one_change_at_a_time(serve):
    server = serve()
    answers = []

    def purge():
        answers.append(server.request("POST", "/api/purge", body=items(("layers", "SPARE"))).status)

    threads = [threading.Thread(target=purge) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert sorted(answers) == [200] + [404] * 7
    assert server.ok("GET", "/api/state")["undo"] == 1


@pytest.mark.parametrize("args,status,message", [
    ([], 2, "no drawing given"),
    (["{drawing}", "--port"], 2, "needs a value"),
    (["{drawing}", "--port", "0"], 2, "from 1 to 65535"),
    (["{drawing}", "--port", "80x"], 2, "from 1 to 65535"),
    (["{drawing}", "--port", "70000"], 2, "from 1 to 65535"),
    (["{drawing}", "--save-dir", "{missing}"], 2, "is not a folder"),
    (["{drawing}", "--shout"], 2, "unknown option --shout"),
    (["{drawing}", "{drawing}"], 2, "one drawing at a time"),
    (["{missing}/plan.dxf"], 1, "plan.dxf"),
    (["{broken}"], 1, "kxcad:"),
])
def test_the_command_line_refuses_what_it_cannot_serve(kxcad_path, tmp_path, args, status, message):
    drawing = tmp_path / "plan.dxf"
    serve_server.make_drawing(str(drawing))
    broken = tmp_path / "broken.dxf"
    broken.write_text("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n")
    fill = {"drawing": drawing, "missing": tmp_path / "missing", "broken": broken}
    argv = [str(kxcad_path), "serve", "--settings", str(tmp_path / "s")] + [a.format(**fill) for a in args]
    run = subprocess.run(argv, capture_output=True, text=True, timeout=60)
    assert run.returncode == status and message in run.stderr, (run.returncode, run.stdout, run.stderr)
    assert "Open http" not in run.stdout


def test_a_port_already_taken_is_refused(serve, kxcad_path, tmp_path):
    first = serve()
    run = subprocess.run([str(kxcad_path), "serve", str(first.drawing), "--port", str(first.port),
                          "--settings", str(tmp_path / "s")], capture_output=True, text=True, timeout=60)
    assert run.returncode == 1 and "cannot listen on 127.0.0.1:%d" % first.port in run.stderr
    assert first.ok("GET", "/api/state")["purgeable"] == len(PURGEABLE)


def test_undo_keeps_the_last_twenty_changes(serve):
    server = serve()
    server.ok("POST", "/api/purge", items(("layers", "SPARE")))
    depths = [server.ok("POST", "/api/overkill", {})["undo"] for _ in range(20)]
    assert depths == list(range(2, 21)) + [20]
    for _ in range(20):
        server.ok("POST", "/api/undo")
    # The oldest change (the purge) fell out: it stays done, and there is nothing more to undo.
    assert server.request("POST", "/api/undo", body={}).status == 409
    assert "SPARE" not in names(server, "layers")
    assert len(names(server, "layers")) == 3


@pytest.mark.parametrize("method,path,how,german", [
    ("GET", "/nowhere", dict(), "es gibt keine solche Seite oder Route"),
    ("GET", "/api/items", dict(params={"kind": "planets"}), "unbekannte Art"),
    ("GET", "/api/items", dict(), '"kind" fehlt'),
    ("GET", "/api/state", dict(token=False), "das Token fehlt oder ist falsch"),
    ("POST", "/api/navigate", dict(body={"step": "sideways"}), '"step" ist first, next'),
])
def test_a_server_started_in_german_refuses_in_german(serve, method, path, how, german):
    server = serve("--lang", "de")
    res = server.request(method, path, **how)
    assert res.status >= 400 and german in res.json()["error"], res.body

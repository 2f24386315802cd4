// The purge dialog in the browser: the kinds as a tree, the chosen item's reason and users, the
// drawing view, and the actions. Every request carries the token the page was served with.
"use strict";

const token = document.querySelector('meta[name="kxpurge-token"]').content;
const $ = (id) => document.getElementById(id);
const state = { selected: null, checked: new Set(), open: new Set(), show: "view", version: 0 };

async function api(method, path, body) {
  const init = { method, headers: { "X-KxPurge-Token": token } };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const res = await fetch(path, init);
  const data = await res.json().catch(() => ({ error: res.statusText }));
  if (!res.ok) throw new Error(data.error || res.statusText);
  return data;
}
const get = (path, params) => api("GET", path + "?" + new URLSearchParams(params || {}));
const post = (path, body) => api("POST", path, body || {});

function say(text, error) {
  $("status").textContent = text;
  $("status").className = error ? "error" : "";
}

// Actions run one after the other, in the order they were asked for: the answer of one (its
// message, the lists it reloads) never lands in the middle of the next.
let queue = Promise.resolve();
function attempt(work) {
  queue = queue.then(async () => {
    try {
      await work();
    } catch (e) {
      say(e.message, true);
    }
  });
  return queue;
}

const key = (kind, name) => kind + "\n" + name;
const el = (tag, props, ...children) => {
  const e = Object.assign(document.createElement(tag), props || {});
  for (const c of children) e.append(c);
  return e;
};

function refreshView() {
  const img = $("view");
  state.version += 1;
  // The picture is drawn at the size the page shows it, within what the server draws.
  const fit = (n) => Math.max(16, Math.min(4000, Math.round(n) || 16));
  const params = new URLSearchParams({ token, w: fit(img.width), h: fit(img.height), show: state.show, v: state.version });
  img.src = "/api/view.png?" + params;
}

async function loadState() {
  const s = await get("/api/state");
  $("drawing").textContent = s.drawing ? "— " + s.drawing + (s.changed ? " (changed)" : "") : "";
  $("undo").disabled = s.undo === 0;
  $("hardpurge").hidden = !s.hardPurge;
  const nav = $("kinds");
  nav.replaceChildren();
  for (const k of s.kinds) {
    if (k.items === 0) continue;
    const box = el("details", { open: state.open.has(k.kind) });
    box.dataset.kind = k.kind;
    box.append(el("summary", {}, k.title + " ", el("span", { className: "count", textContent: `${k.items} (${k.purgeable} can go)` })));
    box.addEventListener("toggle", () => {
      if (box.open) {
        state.open.add(k.kind);
        loadItems(box, k.kind);
      } else {
        state.open.delete(k.kind);
      }
    });
    nav.append(box);
    if (box.open) await loadItems(box, k.kind);
  }
}

async function loadItems(box, kind) {
  const list = await get("/api/items", { kind });
  const ul = el("ul");
  for (const item of list.items) {
    const id = key(kind, item.name);
    const check = el("input", { type: "checkbox", disabled: !item.purgeable, checked: item.purgeable && state.checked.has(id) });
    check.setAttribute("aria-label", (item.purgeable ? "Purge " : "Cannot purge ") + item.name);
    check.addEventListener("change", () => (check.checked ? state.checked.add(id) : state.checked.delete(id)));
    const pick = el("button", { type: "button", className: "item", textContent: item.name || "(no name)" });
    pick.setAttribute("aria-pressed", String(state.selected && state.selected.id === id));
    pick.addEventListener("click", () => attempt(() => select(kind, item.name)));
    const li = el("li", {}, check, pick);
    if (!item.purgeable) li.append(el("span", { className: "stays", textContent: "stays" }));
    ul.append(li);
  }
  box.querySelector("ul")?.remove();
  box.append(ul);
}

async function select(kind, name) {
  state.selected = { kind, name, id: key(kind, name) };
  document.querySelectorAll("#kinds button.item").forEach((b) => {
    const k = b.closest("details").dataset.kind;
    b.setAttribute("aria-pressed", String(key(k, b.textContent) === state.selected.id));
  });
  $("item-title").textContent = name;
  const why = await get("/api/why", { kind, name });
  $("why").replaceChildren(
    why.purgeable ? el("p", { textContent: "Nothing uses it: it can be purged." })
                  : el("ul", {}, ...why.reasons.concat(why.details).map((line) => el("li", { textContent: line }))));
  const deps = await get("/api/dependents", { kind, name });
  $("dependents").replaceChildren(el("h2", { textContent: `Used by ${deps.total}` }),
    ...deps.groups.map((g) => el("details", {}, el("summary", { textContent: `${g.title} (${g.count})` }),
      el("ul", {}, ...g.items.map((i) => el("li", { textContent: [i.text, i.layerState, i.layout].filter(Boolean).join(" — ") }))))));
  const dump = await get("/api/dump", { kind, name });
  $("dump").textContent = dump.text;
  $("dump-box").hidden = false;
  $("nav-shown").textContent = "";
}

function checkedItems() {
  return [...state.checked].map((id) => {
    const [kind, ...rest] = id.split("\n");
    return { kind, name: rest.join("\n") };
  });
}

// After a change the chosen item may be gone, or its users changed: shown again, or cleared.
async function reselect() {
  if (!state.selected) return;
  try {
    await select(state.selected.kind, state.selected.name);
  } catch {
    state.selected = null;
    $("item-title").textContent = "Choose an item";
    for (const id of ["why", "dependents", "dump", "nav-shown"]) $(id).replaceChildren();
    $("dump-box").hidden = true;
  }
}

async function afterChange(message) {
  state.checked.clear();
  state.show = "changes";
  $("show-changes").checked = true;
  await loadState();
  await reselect();
  refreshView();
  say(message);
}

async function navigate(step) {
  if (!state.selected) throw new Error("choose an item first");
  const r = await post("/api/navigate", { kind: state.selected.kind, name: state.selected.name, step });
  if (r.ended) {
    $("nav-shown").textContent = "";
  } else if (!r.shown) {
    $("nav-shown").textContent = r.referrers ? "Its users lie inside blocks and cannot be shown." : "Nothing uses it.";
  } else if (r.object) {
    $("nav-shown").textContent = `Shown ${r.index + 1} of ${r.shown}: ${r.object.kind} ${r.object.name}`;
  } else {
    $("nav-shown").textContent = `All ${r.shown} shown`;
  }
  state.show = "view";
  $("show-changes").checked = false;
  refreshView();
}

async function moveView(body) {
  await post("/api/view", body);
  state.show = "view";
  $("show-changes").checked = false;
  refreshView();
}

function wire() {
  $("check-all").addEventListener("click", () => attempt(async () => {
    for (const box of document.querySelectorAll("#kinds details")) {
      const list = await get("/api/items", { kind: box.dataset.kind });
      for (const i of list.items) if (i.purgeable) state.checked.add(key(box.dataset.kind, i.name));
    }
    await loadState();
    say(`${state.checked.size} items checked`);
  }));
  $("preview").addEventListener("click", () => attempt(async () => {
    const items = checkedItems();
    if (!items.length) throw new Error("check the items to purge first");
    const r = await post("/api/preview", { items });
    const names = r.named.map((n) => `${n.kind} ${n.name}`);
    const counted = r.unnamed.map((u) => `${u.count} ${u.kind}`);
    say(`A purge would remove ${r.total} objects: ` + names.concat(counted).join(", "));
    state.show = "view";
    $("show-changes").checked = false;
    refreshView();
  }));
  $("purge").addEventListener("click", () => attempt(async () => {
    const items = checkedItems();
    if (!items.length) throw new Error("check the items to purge first");
    const r = await post("/api/purge", { items });
    await afterChange(r.report.join(" ") || "Purged.");
  }));
  $("hardpurge").addEventListener("click", () => attempt(async () => {
    if (!state.selected) throw new Error("choose an item first");
    if (!confirm(`Remove ${state.selected.name} although it is in use?`)) return;
    const r = await post("/api/hardpurge", { items: [{ kind: state.selected.kind, name: state.selected.name }] });
    await afterChange(r.report.join(" ") || "Hard purged.");
  }));
  $("overkill-run").addEventListener("click", () => attempt(async () => {
    const r = await post("/api/overkill", {
      tolerance: Number($("ok-tolerance").value),
      optimizePolylines: $("ok-plines").checked,
      combinePartialOverlaps: $("ok-partial").checked,
      combineEndToEnd: $("ok-endtoend").checked,
      ignorePolylineWidths: $("ok-widths").checked,
    });
    await afterChange(`Overkill: ${r.deleted} duplicates deleted, ${r.combined} combined.`);
  }));
  $("undo").addEventListener("click", () => attempt(async () => {
    await post("/api/undo");
    state.show = "view";
    $("show-changes").checked = false;
    await loadState();
    await reselect();
    refreshView();
    say("The last change was undone.");
  }));
  $("save").addEventListener("click", () => attempt(async () => say("Saved to " + (await post("/api/save")).saved)));
  $("saveas").addEventListener("click", () => attempt(async () =>
    say("Saved to " + (await post("/api/saveas", { name: $("saveas-name").value })).saved)));
  for (const step of ["first", "previous", "next", "last", "all", "exit"])
    $("nav-" + step).addEventListener("click", () => attempt(() => navigate(step)));
  $("zoom-extents").addEventListener("click", () => attempt(() => moveView({ action: "extents" })));
  $("zoom-in").addEventListener("click", () => attempt(() => moveView({ action: "in" })));
  $("zoom-out").addEventListener("click", () => attempt(() => moveView({ action: "out" })));
  $("show-changes").addEventListener("change", () => {
    state.show = $("show-changes").checked ? "changes" : "view";
    refreshView();
  });
  $("view").addEventListener("keydown", (e) => {
    const pans = { ArrowLeft: [-0.25, 0], ArrowRight: [0.25, 0], ArrowUp: [0, 0.25], ArrowDown: [0, -0.25] };
    if (pans[e.key]) {
      e.preventDefault();
      attempt(() => moveView({ action: "pan", dx: pans[e.key][0], dy: pans[e.key][1] }));
    } else if (e.key === "+" || e.key === "=") {
      attempt(() => moveView({ action: "in" }));
    } else if (e.key === "-") {
      attempt(() => moveView({ action: "out" }));
    }
  });
  let resized = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resized);
    resized = setTimeout(refreshView, 250);
  });
  $("view").addEventListener("error", () => say("The view could not be drawn.", true));
}

wire();
attempt(async () => {
  await loadState();
  refreshView();
});

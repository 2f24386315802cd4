// Drives the page of `kxcad serve` in Chromium the way a person would: finds a used layer, reads why
// it stays and what uses it, steps through its users in the view, previews and purges what can go,
// undoes, purges again and saves as SAVE_NAME. The caller started the server, checks the saved
// drawing, and passes: URL (with the token), SAVE_NAME, SCREENSHOT (a path for the page's picture).
import { chromium } from "playwright-core";
import assert from "node:assert/strict";

const [url, saveName, screenshot] = process.argv.slice(2);
const executablePath = process.env.KX_CHROMIUM || "/usr/bin/chromium";
const withoutToken = url.replace(/\?token=.*$/, "");

// The picture the view shows now, once it has loaded after `act`.
async function viewAfter(page, act) {
  const before = await page.locator("#view").getAttribute("src");
  await act();
  await page.waitForFunction((old) => {
    const img = document.getElementById("view");
    return img.getAttribute("src") !== old && img.complete && img.naturalWidth > 0;
  }, before);
  return page.locator("#view").screenshot();
}

const status = (page) => page.locator("#status");

async function run(browser) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));

  // Without the token, and by another name, nothing is served.
  const refused = await page.goto(withoutToken);
  assert.equal(refused.status(), 401);
  assert.match(await refused.text(), /"error"/);
  const api = url.replace(/\/\?token=.*$/, "/api/state");
  const otherName = await context.request.get(api, { headers: { Host: "evil.example" }, failOnStatusCode: false });
  assert.equal(otherName.status(), 403);

  await page.goto(url);
  await page.locator("#kinds details").first().waitFor();
  await page.locator("#view").evaluate((img) => img.complete || new Promise((r) => (img.onload = r)));

  // A used layer: open the layers, choose WALLS with the keyboard, read why it stays and its users.
  const layers = page.locator('#kinds details[data-kind="layers"]');
  await layers.locator("summary").focus();
  await page.keyboard.press("Enter");
  const walls = layers.locator("li", { hasText: "WALLS" });
  await assert.doesNotReject(walls.locator(".stays").waitFor());
  await walls.locator("button.item").focus();
  await page.keyboard.press("Enter");
  await page.locator("#why li", { hasText: "used by objects" }).waitFor();
  await page.locator("#dependents h2", { hasText: "Used by 4" }).waitFor();
  assert.ok(await page.locator("#dependents summary", { hasText: "Objects on the layer (3)" }).isVisible());

  // Its users, one after the other in the view.
  const first = await viewAfter(page, () => page.click("#nav-first"));
  await page.locator("#nav-shown", { hasText: "Shown 1 of 4" }).waitFor();
  const second = await viewAfter(page, () => page.click("#nav-next"));
  await page.locator("#nav-shown", { hasText: "Shown 2 of 4" }).waitFor();
  const all = await viewAfter(page, () => page.click("#nav-all"));
  assert.notDeepEqual(first, second);
  assert.notDeepEqual(second, all);
  // The view pans with the arrow keys when it has the focus.
  await page.locator("#view").focus();
  const panned = await viewAfter(page, () => page.keyboard.press("ArrowLeft"));
  assert.notDeepEqual(all, panned);
  await page.click("#nav-exit");

  // What can go is checked, previewed, purged, undone and purged again.
  const purgeable = layers.locator("li", { hasText: "SPARE" }).locator("input[type=checkbox]");
  assert.equal(await walls.locator("input[type=checkbox]").isDisabled(), true);
  await page.click("#check-all");
  await status(page).filter({ hasText: "4 items checked" }).waitFor();
  assert.equal(await purgeable.isChecked(), true);
  await page.click("#preview");
  await status(page).filter({ hasText: "A purge would remove" }).waitFor();
  assert.match(await status(page).textContent(), /SPARE/);
  // The README's picture, when asked for (KX_DOCS_SCREENSHOT=docs/serve-page.png): the preview.
  if (process.env.KX_DOCS_SCREENSHOT) {
    await viewAfter(page, () => page.setViewportSize({ width: 1200, height: 600 }));
    await page.screenshot({ path: process.env.KX_DOCS_SCREENSHOT });
    await viewAfter(page, () => page.setViewportSize({ width: 1400, height: 860 }));
  }
  await page.click("#purge");
  await page.locator("#kinds summary", { hasText: "layers" }).filter({ hasText: "(0 can go)" }).waitFor();
  assert.equal(await layers.locator("li", { hasText: "SPARE" }).count(), 0);
  await page.click("#undo");
  await status(page).filter({ hasText: "undone" }).waitFor();
  await page.locator("#kinds summary", { hasText: "layers" }).filter({ hasText: "(1 can go)" }).waitFor();
  await page.click("#check-all");
  await status(page).filter({ hasText: "4 items checked" }).waitFor();
  await page.click("#purge");
  await page.locator("#kinds summary", { hasText: "layers" }).filter({ hasText: "(0 can go)" }).waitFor();
  await status(page).filter({ hasText: "Objects purged" }).waitFor();

  // A name that leads out of the folder is refused on the page; a plain one is saved.
  await page.fill("#saveas-name", "../escape.dxf");
  await page.click("#saveas");
  await page.locator("#status.error").waitFor();
  await page.fill("#saveas-name", saveName);
  await page.click("#saveas");
  await status(page).filter({ hasText: "Saved to" }).waitFor();
  assert.match(await status(page).textContent(), new RegExp(saveName.replace(".", "\\.") + "$"));

  // Back on WALLS for the picture of the page.
  await walls.locator("button.item").click();
  await page.locator("#dependents h2", { hasText: "Used by 4" }).waitFor();
  await viewAfter(page, () => page.click("#nav-first"));
  await page.screenshot({ path: screenshot, fullPage: true });
  assert.deepEqual(errors, []);
}

const browser = await chromium.launch({ executablePath, args: ["--no-sandbox"] });
try {
  await run(browser);
  console.log("the page passed");
} finally {
  await browser.close();
}

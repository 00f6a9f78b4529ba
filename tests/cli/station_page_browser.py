#!/usr/bin/python3
"""The station page in headless Chromium, driven through Selenium and chromedriver.

Given a served station (serve_cli_tests starts it), checks what a person sees: the station's
name, the live source, the month's total, the chart loaded, the upload result; then runs live
mode once more and waits for its last event to appear on the page, which must refresh itself
(within a page minute; the page's timers run 60 times faster here) without reloading. Takes
screenshots at a phone's and a desktop's width. Exits 77 when Chromium or Selenium is missing.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
# The page refreshes every minute; here a minute of its timers lasts one second.
FAST_TIMERS = """
(function () {
  var setInterval = window.setInterval;
  window.setInterval = function (f, ms) { return setInterval(f, ms / 60); };
})();
"""


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def png_width(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">I", header[16:20])[0]


def open_browser(profile):
    options = Options()
    options.binary_location = CHROMIUM
    # CI runs as root, where Chromium's sandbox cannot start.
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--user-data-dir=" + profile, "--window-size=1366,900", "--hide-scrollbars"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAST_TIMERS})
    return driver


def value_of(driver, label):
    # Read in one script: the panel may be replaced by its refresh between two calls.
    return driver.execute_script(
        "for (const dt of document.querySelectorAll('#live dt'))"
        "  if (dt.textContent === arguments[0]) return dt.nextElementSibling.textContent;"
        "return null;", label)


def events_shown(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#events li'), li => li.textContent)")


def screenshot(driver, path, width, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": 800, "deviceScaleFactor": 1, "mobile": mobile})
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": mobile})
    time.sleep(0.3)
    driver.save_screenshot(path)
    return driver.execute_script("return document.documentElement.scrollWidth")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--hor", required=True)
    parser.add_argument("--chart", required=True, help="the month's chart PNG the page shows")
    parser.add_argument("--total", required=True, help="the month's line as status prints it")
    parser.add_argument("--screenshots", required=True)
    args = parser.parse_args()
    if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
        print("chromium or chromium-driver is not installed")
        sys.exit(77)

    with tempfile.TemporaryDirectory() as profile:
        driver = open_browser(profile)
        try:
            check_page(driver, args)
        finally:
            driver.quit()
    print("station page checked in Chromium")


def check_page(driver, args):
    driver.get(args.url)
    name = driver.execute_script("return document.getElementById('station').textContent")
    if name != "Jean Dupont":
        fail("the page does not name the station: %r" % name)
    source = value_of(driver, "Live source")
    if source != "MSD, " + args.hor:
        fail("Live source: %r" % source)
    month = value_of(driver, "Month 12/2026")
    if month != args.total:
        fail("Month 12/2026: %r, not %r" % (month, args.total))
    upload = value_of(driver, "Last upload") or ""
    if ", done: " not in upload:
        fail("Last upload: %r" % upload)
    chart = driver.find_element(By.ID, "chart")
    loaded = driver.execute_script("return [arguments[0].complete, arguments[0].naturalWidth]", chart)
    if loaded != [True, png_width(args.chart)]:
        fail("chart image not loaded as the month's chart: %r" % loaded)
    outside = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name)"
        ".filter(n => !n.startsWith(location.origin))")
    if outside:
        fail("resources from outside the program: %r" % outside)

    # Live mode runs on; its last event reaches the page without a reload.
    driver.execute_script("window.notReloaded = true")
    run = subprocess.run([args.cli, "live", "msd", args.hor, "--workdir", args.workdir,
                          "--simulate", "2026-12-31T21:20", "2026-12-31T21:26"],
                         capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        fail("second live run: " + run.stderr)
    last = run.stdout.strip().splitlines()[-1]
    printed = time.monotonic()
    # One page minute is a second; the fetch itself gets a second more.
    while time.monotonic() - printed < 2.0:
        events = events_shown(driver)
        if events and events[0] == last:
            break
        time.sleep(0.05)
    else:
        fail("the event %r did not appear within a page minute; newest shown: %r"
             % (last, events[:1]))
    if not driver.execute_script("return window.notReloaded === true"):
        fail("the page reloaded itself instead of refreshing its panel")

    os.makedirs(args.screenshots, exist_ok=True)
    wide = screenshot(driver, os.path.join(args.screenshots, "station-page-desktop.png"), 1366,
                      False)
    narrow = screenshot(driver, os.path.join(args.screenshots, "station-page-phone.png"), 390,
                        True)
    if narrow > 390:
        fail("the page is %d pixels wide on a 390-pixel phone" % narrow)
    print("widths: desktop %d, phone %d" % (wide, narrow))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The station's year page in headless Chromium at a phone's width, through Selenium and
chromedriver: twelve months, each with its total and its small chart loaded, nothing wider
than the phone, and a month's card leading to that month's page. Takes screenshots of the
year and of the month it leads to. Exits 77 when Chromium or Selenium is missing."""
import argparse
import os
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
PHONE = 390


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def screenshot(driver, path):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE, "height": height, "deviceScaleFactor": 2,
                            "mobile": True})
    time.sleep(0.3)
    driver.save_screenshot(path)
    return driver.execute_script("return document.documentElement.scrollWidth")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True, help="the station page's address, ending in /")
    parser.add_argument("--totals", required=True,
                        help="the months' totals, newest first, comma-separated; - for none")
    parser.add_argument("--screenshots", required=True)
    args = parser.parse_args()
    if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
        print("chromium or chromium-driver is not installed")
        sys.exit(77)
    options = Options()
    options.binary_location = CHROMIUM
    with tempfile.TemporaryDirectory() as profile:
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--user-data-dir=" + profile, "--window-size=%d,844" % PHONE,
                    "--hide-scrollbars"):
            options.add_argument(arg)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        try:
            check(driver, args)
        finally:
            driver.quit()
    print("year page checked in Chromium")


def check(driver, args):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    driver.get(args.url + "year")
    cards = driver.execute_script(
        "return Array.from(document.querySelectorAll('#year > li'), li => ({"
        "  month: li.querySelector('h2').textContent,"
        "  href: li.querySelector('a').getAttribute('href'),"
        "  total: (li.querySelector('.total') || {textContent: '-'}).textContent,"
        "  img: li.querySelector('img') ? [li.querySelector('img').complete,"
        "        li.querySelector('img').naturalWidth] : null}))")
    totals = args.totals.split(",")
    if [c["total"] for c in cards] != totals:
        fail("totals shown %r, not %r" % ([c["total"] for c in cards], totals))
    for c in cards:
        if c["total"] != "-" and (not c["img"] or not c["img"][0] or c["img"][1] == 0):
            fail("the small chart of %s did not load: %r" % (c["month"], c["img"]))
    os.makedirs(args.screenshots, exist_ok=True)
    width = screenshot(driver, os.path.join(args.screenshots, "year-phone.png"))
    if width > PHONE:
        fail("the year page is %d pixels wide on a %d-pixel phone" % (width, PHONE))
    # A tap on the newest month with counts opens that month's page.
    first = next(c for c in cards if c["total"] != "-")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    driver.find_element(By.CSS_SELECTOR, "#year a[href='%s']" % first["href"]).click()
    time.sleep(0.5)
    if not driver.current_url.endswith(first["href"]):
        fail("the card led to %s, not %s" % (driver.current_url, first["href"]))
    selected = driver.execute_script(
        "return document.querySelector('#months select').value")
    if "?month=" + selected != first["href"].lstrip("/"):
        fail("the month page shows %s, not %s" % (selected, first["href"]))
    screenshot(driver, os.path.join(args.screenshots, "year-month-phone.png"))
    print("cards: %d, phone width %d" % (len(cards), width))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the balance report's charts from the CSV files `zombie-mission balance` writes.

Usage: balance_charts.py DIR
Reads DIR/levels.csv and DIR/campaign.csv, writes PNG files into DIR and prints the name of
each one it wrote, a line each, in the order the page shows them.
"""
import csv
import os
import sys

try:
    import matplotlib

    matplotlib.use("Agg")  # no display: files only
    import matplotlib.pyplot as plt
except ImportError as error:
    sys.exit(f"matplotlib is not installed (python3-matplotlib): {error}")


def read(path):
    if not os.path.exists(path):
        return []
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def save(fig, folder, name):
    fig.tight_layout()
    fig.savefig(os.path.join(folder, name), dpi=100)
    plt.close(fig)
    print(name)


def level_labels(rows):
    return [f"{r['mode']}-{r['level']}" for r in rows]


def bar_chart(folder, rows, name, title, column, ylabel, scale=1.0):
    fig, ax = plt.subplots(figsize=(11, 3.2))
    values = [float(r[column]) * scale for r in rows]
    colours = ["#4a7ab5" if r["mode"] == "1" else "#c0703a" for r in rows]
    ax.bar(level_labels(rows), values, color=colours)
    ax.set_title(title)
    ax.set_ylabel(ylabel)
    ax.set_xlabel("mode-level (blue: mode 1, orange: mode 2)")
    ax.tick_params(axis="x", labelrotation=90)
    ax.grid(axis="y", alpha=0.3)
    save(fig, folder, name)


def time_to_win(folder, rows):
    won = [r for r in rows if int(r["wins"]) > 0]
    if not won:
        return
    fig, ax = plt.subplots(figsize=(11, 3.2))
    labels = level_labels(won)
    median = [float(r["win_seconds_median"]) for r in won]
    low = [m - float(r["win_seconds_min"]) for m, r in zip(median, won)]
    high = [float(r["win_seconds_max"]) - m for m, r in zip(median, won)]
    ax.errorbar(labels, median, yerr=[low, high], fmt="o", capsize=3, color="#333")
    ax.set_title("Time to win: median, and lowest to highest")
    ax.set_ylabel("game seconds")
    ax.tick_params(axis="x", labelrotation=90)
    ax.grid(axis="y", alpha=0.3)
    save(fig, folder, "time_to_win.png")


def health_and_hits(folder, rows):
    fig, ax = plt.subplots(figsize=(11, 3.2))
    labels = level_labels(rows)
    ax.plot(labels, [float(r["health_left"]) for r in rows], marker="o", color="#4a7ab5", label="health left")
    ax.set_ylabel("health left", color="#4a7ab5")
    ax.set_ylim(0, 105)
    hits = ax.twinx()  # a few hits against a hundred points of health: each on its own scale
    hits.bar(labels, [float(r["hits_taken"]) for r in rows], color="#c0703a", alpha=0.5, label="hits taken")
    hits.set_ylabel("hits taken", color="#c0703a")
    ax.set_zorder(hits.get_zorder() + 1)
    ax.patch.set_visible(False)
    ax.set_title("Health left and hits taken (means)")
    ax.tick_params(axis="x", labelrotation=90)
    ax.grid(alpha=0.3)
    save(fig, folder, "health_hits.png")


def cash_curve(folder, rows):
    if not rows:
        return
    minutes = [0.0] + [float(r["game_seconds"]) / 60 for r in rows]
    cash = [0] + [int(r["cash"]) for r in rows]
    fig, ax = plt.subplots(figsize=(11, 3.6))
    ax.step(minutes, cash, where="post", color="#2a8a4a")
    ax.set_title("Campaign: cash over game time")
    ax.set_xlabel("game minutes")
    ax.set_ylabel("cash")
    ax.grid(alpha=0.3)
    save(fig, folder, "cash_curve.png")

    fig, ax = plt.subplots(figsize=(11, 3.2))
    ax.step(minutes, [0] + [int(r["interstitials"]) for r in rows], where="post", label="interstitials shown")
    ax.step(minutes, [0] + [int(r["rewarded_offers"]) for r in rows], where="post", label="rewarded offers met")
    ax.set_title("Campaign: ads met so far")
    ax.set_xlabel("game minutes")
    ax.grid(alpha=0.3)
    ax.legend()
    save(fig, folder, "campaign_ads.png")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    levels = read(os.path.join(folder, "levels.csv"))
    if levels:
        bar_chart(folder, levels, "win_rate.png", "Win rate", "win_rate", "% of runs won", 100)
        time_to_win(folder, levels)
        health_and_hits(folder, levels)
        bar_chart(folder, levels, "shots_per_kill.png", "Shots per kill", "shots_per_kill", "shots")
        bar_chart(folder, levels, "headshot_rate.png", "Headshot rate", "headshot_rate", "% of kills", 100)
        bar_chart(folder, levels, "score.png", "Score (mean)", "score", "points")
    cash_curve(folder, read(os.path.join(folder, "campaign.csv")))


if __name__ == "__main__":
    main()

"""The "observed" discharge of the example.

It owes nothing to Zoravi: a simple bucket model in altitude bands turns the true weather, which
Zoravi never sees, into a river, and an imperfect gauge measures it.
"""
import collections
import math
import random


class Band:
    """The land of one altitude, with or without ice. Water is in mm, fluxes are per day."""

    SOIL_CAPACITY = 110

    def __init__(self, altitude, is_glacier):
        self.altitude, self.is_glacier = altitude, is_glacier
        self.snow, self.soil = 0, 80

    def runoff(self, sky):
        temperature = sky.temperature_at(self.altitude)
        precipitation = sky.precipitation_at(self.altitude)
        snowfall = precipitation * min(1, max(0, (2 - temperature) / 2))
        warmth = max(0, temperature)
        melt = min(self.snow + snowfall, warmth * (2 + sky.radiation / 4000))
        self.snow += snowfall - melt
        water = precipitation - snowfall + melt
        if self.is_glacier:
            return water + (0 if self.snow > 0 else 6 * warmth)

        wetness = min(1, self.soil / self.SOIL_CAPACITY)
        evaporation = 0 if self.snow > 0 else sky.radiation * (warmth + 12) / 42000 * wetness
        self.soil += water * (1 - wetness ** 3) - evaporation
        return water * wetness ** 3


def observe(days, maps):
    """The mm per day at the outlet."""
    cells = collections.Counter((round(maps["elevation"][cell], -2), cell in maps["glacier"])
                                for cell in maps["subbasins"])
    bands = [(Band(*key), count / len(maps["subbasins"])) for key, count in sorted(cells.items())]
    chance = random.Random(7)
    hillslopes, groundwater, lake, rating_error = 5, 90, 1.5, 0
    for sky in days:
        hillslopes += sum(share * band.runoff(sky) for band, share in bands)
        seepage = min(hillslopes, 1.4)
        quick = 0.14 * (hillslopes - seepage) + 0.2 * max(0, hillslopes - 45)
        hillslopes -= seepage + quick
        groundwater += seepage
        slow = groundwater / 75
        groundwater -= slow
        lake += 0.6 * (quick + slow)
        outflow = 0.45 * lake
        lake -= outflow
        rating_error = 0.8 * rating_error + chance.gauss(0, 0.03)
        yield (0.4 * (quick + slow) + outflow) * math.exp(rating_error)

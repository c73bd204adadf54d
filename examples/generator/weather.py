"""The weather of the example: what happens over the valley, and what the stations make of it."""
import dataclasses
import datetime
import math
import random

import terrain

# Name, km east, km north.
STATIONS = [("Village", 9.3, 17.8), ("Lakeside", 8.6, 12.0), ("Pasture", 12.8, 11.2),
            ("Hut", 5.0, 6.2), ("Pass", 9.8, 3.6)]


@dataclasses.dataclass
class Sky:
    """The true weather of a time step."""
    date: datetime.date
    hour: int  # at which the step ends
    sea_level_temperature: float  # deg C
    lapse_rate: float  # K per m
    precipitation: float  # mm at 1500 m
    sunshine: float  # share of the possible duration
    radiation: float  # Wh/m2
    wind: float  # m/s in the valley

    def temperature_at(self, altitude):
        return self.sea_level_temperature - self.lapse_rate * altitude

    def precipitation_at(self, altitude):
        return self.precipitation * (1 + 0.00025 * (altitude - 1500))


def make_days(first_day, count):
    """Wet and dry spells as a Markov chain, warm and cold ones as red noise (Richardson 1981)."""
    chance = random.Random(12)
    is_wet, anomaly = False, 0
    for date in (first_day + datetime.timedelta(days) for days in range(count)):
        angle = 2 * math.pi * date.timetuple().tm_yday / 365.25
        light, warmth = -math.cos(angle + 0.17), -math.cos(angle - 0.35)
        is_wet = chance.random() < (0.62 if is_wet else 0.27 + 0.05 * warmth)
        anomaly = 0.78 * anomaly + chance.gauss(0, 1.9)
        sunshine = chance.uniform(0, 0.35) if is_wet else chance.uniform(0.45, 0.95)
        yield Sky(date, 24,
                  sea_level_temperature=13.2 + 9.5 * warmth + anomaly + 3 * (sunshine - 0.45),
                  lapse_rate=0.0056 + 0.0007 * warmth,
                  precipitation=chance.gammavariate(0.8, 11 + 2 * warmth) if is_wet else 0,
                  sunshine=sunshine,
                  radiation=(7100 + 4500 * light) * (0.24 + 0.53 * sunshine),
                  wind=chance.lognormvariate(0.6 if is_wet else 0.2, 0.35))


def split_into_hours(days):
    chance = random.Random(2)
    for day in days:
        showers = [chance.random() ** 4 for _ in range(24)]
        noon = [-math.cos(math.pi * (hour - 1) / 12) for hour in range(1, 25)]
        light = [max(0, height) for height in noon]
        for hour in range(24):
            yield dataclasses.replace(
                day, hour=hour + 1,
                sea_level_temperature=day.sea_level_temperature + 5 * day.sunshine * noon[hour - 2],
                precipitation=day.precipitation * showers[hour] / sum(showers),
                radiation=day.radiation * light[hour] / sum(light))


def make_stations(count):
    """(name, km east, km north, altitude); those beyond the named ones lie anywhere."""
    chance = random.Random(3)
    more = [(f"S{number + 1}", chance.uniform(0, 16), chance.uniform(0, 20))
            for number in range(len(STATIONS), count)]
    return [(name, x, y, round(terrain.altitude(x, y))) for name, x, y in (STATIONS + more)[:count]]


def read_instruments(sky, altitude, chance):
    temperature = sky.temperature_at(altitude)
    wind = sky.wind * (0.6 + altitude / 2000) * chance.uniform(0.7, 1.3)
    # A gauge in the wind misses some of the rain and much of the snow.
    missed = 1.03 + 0.01 * wind if temperature > 0.5 else 1.1 + 0.05 * wind
    local_precipitation = sky.precipitation_at(altitude) * chance.lognormvariate(-0.04, 0.3)
    return dict(temperature=round(temperature + chance.gauss(0, 0.5), 1),
                precipitation=round(local_precipitation / missed, 1),
                wind_speed=round(wind, 1),
                air_humidity=round(0.93 - 0.42 * sky.sunshine + chance.uniform(-0.06, 0.06), 2),
                global_radiation=round(sky.radiation * chance.uniform(0.9, 1.1)),
                sunshine_duration=round(sky.sunshine * chance.uniform(0.85, 1.05), 2))


def measure(skies, altitudes):
    """For each variable, a row of station values for each step. None is a gap in the record."""
    chance = random.Random(5)
    series = {}
    for sky in skies:
        readings = [read_instruments(sky, altitude, chance) for altitude in altitudes]
        failing = chance.choice(readings) if chance.random() < 0.02 else None
        for name in readings[0]:
            series.setdefault(name, []).append(
                [None if reading is failing else reading[name] for reading in readings])
    return series


def altitude_regression(altitudes, values):
    """The intercept and the gradient of the least-squares line."""
    points = [(z, value) for z, value in zip(altitudes, values) if value is not None]
    mean_z, mean_value = (sum(column) / len(points) for column in zip(*points))
    gradient = (sum((z - mean_z) * (value - mean_value) for z, value in points)
                / sum((z - mean_z) ** 2 for z, _ in points))
    return mean_value - gradient * mean_z, gradient

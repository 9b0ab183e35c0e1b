// placeholder until the CSV benchmark lands

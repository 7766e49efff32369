#!/bin/sh
# Installs what building, testing and regenerating the data need on Debian.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config libjpeg-dev libpng-dev libfreetype-dev \
  googletest libgtest-dev python3 python3-pil \
  fonts-noto-cjk fonts-wqy-zenhei fonts-wqy-microhei fonts-arphic-ukai fonts-arphic-uming \
  fonts-ocr-b fonts-urw-base35 fonts-dejavu-core fonts-dejavu-extra opencc libpinyin-data python3-jieba \
  unicode-data wamerican bzip2 fontconfig \
  wamerican-small wamerican-large wamerican-huge wamerican-insane wngerman witalian wfrench \
  wportuguese wspanish wswedish wdanish wnorwegian wdutch wpolish \
  hunspell-cs hunspell-hu hunspell-ro hunspell-tools
